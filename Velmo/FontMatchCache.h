#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The application's answers to fontconfig's FcFontMatch, kept. Qt asks fontconfig for a match each
// time it makes a font engine (for its hinting and antialiasing settings) and, for every fallback
// family a missing character makes it try, once per font engine: each family, size and weight of
// a page asks again for the same families, and every match scores all installed fonts (0.2–1 ms
// with a few hundred). This executable defines FcFontMatch, so Qt's calls come here; a pattern met
// before shares the answer fontconfig gave it, a pattern naming its font file is matched
// over that file's faces, anything else goes on to fontconfig. Its substitution of the rules into
// a pattern (before each engine's match and each family's fallbacks) and its sort of the fonts
// for a family's fallbacks are kept the same way. An answer is kept per configuration and per
// count of its fonts, so a font added later is matched afresh; rules loaded, the application's
// fonts cleared or the fonts rebuilt start afresh too.
namespace FontMatchCache {

// How many answers are kept at most; further patterns are matched without being kept.
inline constexpr int capacity = 4096;

// Answers kept, patterns answered from them, and patterns matched over their font file's faces
// alone, since the start.
[[nodiscard]] int keptCount();
[[nodiscard]] int answeredCount();
[[nodiscard]] int matchedByFileCount();
// Substitutions written from a kept one, and sorts answered from a kept one, since the start.
[[nodiscard]] int substitutionsAnsweredCount();
[[nodiscard]] int sortsAnsweredCount();

// The substitutions, matches and sorts kept for fontconfig's configuration as it is now, written
// down for the next start (a match by the face it chose, and its answer whole), with what they
// depend on.
[[nodiscard]] std::string savedAnswers();
// Takes the answers a start wrote down when fontconfig's configuration is still what it was then:
// its version, rules files, fonts and the languages the environment asks for. Taking none, false
// otherwise, or for bytes that don't read as such. A restored match's answer is read back over its
// face (or, not kept whole, made again over it as fontconfig makes the answer over the best face it
// scored), when asked or by `prepareRestored`.
bool restoreAnswers(std::string_view saved);
// Makes the restored matches' answers ahead; stops early once `stop` is set. Returns how many.
int prepareRestored(const std::atomic<bool> &stop);
// Matches answered from restored ones since the start.
[[nodiscard]] int restoredCount();
// Lets go of every answer kept and restored, as a new start has none.
void forget();

// Records, from now on, the patterns of the font engines Qt makes on the calling thread (in
// fontconfig's name syntax, each once, in the order asked), until `stopRecording` returns them.
void startRecording();
[[nodiscard]] std::vector<std::string> stopRecording();
// Substitutes the rules into each pattern named and matches it, as Qt does before it makes a font
// engine, keeping both answers, so that an engine Qt makes later with that pattern finds them.
// Stops early once `stop` is set; returns how many it answered.
int answerAhead(const std::vector<std::string> &names, const std::atomic<bool> &stop);

// Loads fontconfig's configuration and fonts (its rules files and font caches, 10–20 ms) on a
// thread of its own from construction, for a start that waits on something else meanwhile.
// `wait` (or destruction) returns once it is loaded; nothing else may call fontconfig before.
class ConfigurationLoad
{
public:
    ConfigurationLoad();
    ~ConfigurationLoad();
    ConfigurationLoad(const ConfigurationLoad &) = delete;
    ConfigurationLoad &operator=(const ConfigurationLoad &) = delete;
    void wait();

private:
    std::thread m_thread;
};

// Matches every installed family by its name alone, as Qt asks while it looks for a fallback with
// a missing character, on a thread of its own, so that the first page's symbols (an emoji, CJK
// names) find their answers kept instead of walking hundreds of families on the GUI thread: first
// in the order Qt tries them after `leadFamily`, then the rest. Before those matches it sorts the
// fallbacks of the family `leadFamily` stands for and of each of `sortedToo`, so that the first
// page's texts in them find that sort kept too. Begins at construction, once the
// application's fonts are registered; destruction stops it after the family it is matching and
// waits for that. It is meant to end by the first frame: fontconfig's font sets must not grow
// (a font registered) while it matches. `stopThen` ends it without waiting.
class FamilyPrefill
{
public:
    explicit FamilyPrefill(std::string leadFamily, std::vector<std::string> sortedToo = {});
    ~FamilyPrefill();
    FamilyPrefill(const FamilyPrefill &) = delete;
    // Waits until every family is matched.
    void finish();
    // Stops after the family being matched and calls `stopped` once the thread has left
    // fontconfig: on that thread, or on the caller's when it has already ended. Destroying the
    // prefill after that waits for nothing.
    void stopThen(std::function<void()> stopped);
    FamilyPrefill &operator=(const FamilyPrefill &) = delete;

private:
    void ended();

    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    bool m_ended = false;
    std::function<void()> m_stopped;
    std::thread m_thread;
};

} // namespace FontMatchCache
