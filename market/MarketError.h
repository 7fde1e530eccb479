#pragma once

// Why a public App Store request gave no answer. No text: callers word their own sentences.
enum class MarketError {
    offline,     // no reply: unreachable, refused or timed out
    badResponse, // a reply, but not status 200 or a body that does not decode
};
