#pragma once

// How far a project's screenshot downloads are: screenshots done, of all to fetch.
struct DownloadProgress {
    int done = 0;
    int total = 0;
    friend bool operator==(const DownloadProgress &, const DownloadProgress &) = default;
};
