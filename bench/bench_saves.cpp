// Saved keystrokes on a store file: the sample project's description typed one character at a
// time, each an edit and a save, as the listing editor does. Reports the median, the 99th
// percentile and the worst save, and how many took over 16 ms (a frame). The copy of the store's
// log back into the file must not land inside any of them.
#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SystemClock clock;
    ProjectStore::Opened opened = ProjectStore::open(dir.filePath(QStringLiteral("store.sqlite")), clock);
    if (!opened)
        return 1;
    ProjectStore &store = *opened.value();
    ProjectRecord *project = SampleProjects::firstProjectOrSample(store);
    const QString locale = project->primaryLocale();
    QString text = store.value(project, ListingFieldKey::description, locale);
    constexpr int keystrokes = 2000;
    std::vector<double> times;
    times.reserve(keystrokes);
    const QString typed = QStringLiteral("Plan meals, count calories and keep every recipe in one place. ");
    for (int i = 0; i < keystrokes; ++i) {
        text += typed.at(i % typed.size());
        if (text.size() > 3900)
            text = text.left(200);
        QElapsedTimer timer;
        timer.start();
        store.edit(text, ListingFieldKey::description, project, locale, QStringLiteral("user"));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The event loop runs between keystrokes, as in the window (about 12 a second when typing fast).
        QEventLoop loop;
        QTimer::singleShot(i % 50 == 49 ? 1200 : 5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 16.0; });
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] > 16.0)
            std::printf("  keystroke %zu: %.1f ms\n", i, times[i]);
    }
    std::printf("%d saved keystrokes: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms, %lld over 16 ms\n",
                keystrokes, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(),
                static_cast<long long>(over));
    return 0;
}
