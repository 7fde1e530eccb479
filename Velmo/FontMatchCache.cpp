#include "FontMatchCache.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using MatchFunction = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);

MatchFunction fontconfigMatch()
{
    // The next definition after this executable's: fontconfig's own.
    static const auto match = reinterpret_cast<MatchFunction>(dlsym(RTLD_NEXT, "FcFontMatch"));
    return match;
}

struct Answer
{
    FcPattern *pattern = nullptr; // owned; null for "no match"
    FcResult result = FcResultNoMatch;
};

// Per font file of one configuration, the faces fontconfig would compare first for a pattern
// naming it: that file's faces, and any face that names no file, in the sets' order (system, then
// application). The configuration is referenced while indexed, so the faces stay valid; a font
// set that grows makes a new index.
struct FileIndex
{
    FcConfig *config = nullptr;
    unsigned generation = 0;
    int counts[2] = {-1, -1};
    std::unordered_map<std::string, std::vector<FcPattern *>> faces;
};

// A substitution's outcome: the pattern's values as fontconfig left them, in order, with their
// own copies of what they point to.
struct Substitution
{
    struct Value
    {
        const char *object;
        FcValue value;
        bool weak;
    };
    std::vector<Value> values;
    std::deque<std::string> strings;
    std::deque<FcMatrix> matrices;

    // Frees the copies of sets and ranges (strings and matrices go with the object).
    void release()
    {
        for (Value &entry : values) {
            if (entry.value.type == FcTypeCharSet)
                FcCharSetDestroy(const_cast<FcCharSet *>(entry.value.u.c));
            else if (entry.value.type == FcTypeLangSet)
                FcLangSetDestroy(const_cast<FcLangSet *>(entry.value.u.l));
            else if (entry.value.type == FcTypeRange)
                FcRangeDestroy(const_cast<FcRange *>(entry.value.u.r));
        }
        values.clear();
    }
};

// A sort's outcome: the configuration's fonts in fontconfig's order, each referenced.
struct Sort
{
    std::vector<FcPattern *> fonts;
    FcResult result = FcResultNoMatch;
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<std::string, Answer> answers;
    std::unordered_map<std::string, Substitution> substitutions;
    std::unordered_map<std::string, Sort> sorts;
    FileIndex files;
    int answered = 0;
    int byFile = 0;
    int substitutionsAnswered = 0;
    int sortsAnswered = 0;
    // The configuration last asked about, referenced so that no other one takes its address.
    FcConfig *lastConfig = nullptr;
    // The font engines' patterns asked for on one thread, in fontconfig's name syntax.
    bool recording = false;
    std::thread::id recorder;
    std::vector<std::string> recorded;
    std::unordered_set<std::string> recordedSeen;
};

// Never destroyed: fontconfig may still be asked while the process ends.
Cache &cache()
{
    static auto *instance = new Cache;
    return *instance;
}

template<typename T>
void append(std::string &key, const T &value)
{
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void appendText(std::string &key, const char *text)
{
    const size_t length = std::strlen(text);
    append(key, length);
    key.append(text, length);
}

// Changes whenever another configuration is asked about, or rules or fonts change inside one in a
// way their counts don't show (rules loaded, the application's fonts cleared or fonts rebuilt, see
// the definitions below): no answer kept before is given after.
std::atomic<unsigned> configurationGeneration{0};

// The configuration's identity now: its generation, then the configuration and the counts of its
// fonts.
void appendConfiguration(std::string &key, FcConfig *effective)
{
    Cache &kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        if (kept.lastConfig != effective) {
            FcConfig *previous = kept.lastConfig;
            kept.lastConfig = effective ? FcConfigReference(effective) : nullptr;
            if (previous)
                FcConfigDestroy(previous);
            ++configurationGeneration;
        }
    }
    append(key, configurationGeneration.load());
    append(key, effective);
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet *fonts = FcConfigGetFonts(effective, set);
        append(key, fonts ? fonts->nfont : -1);
    }
}

// Everything fontconfig's answer depends on: the configuration and its fonts, and every value of
// the pattern with its binding. False for a value this cannot write down exactly (a character or
// language set, a FreeType face): such a pattern is not kept.
bool makeKey(FcConfig *config, const FcPattern *pattern, std::string &key)
{
    key.reserve(1024);
    appendConfiguration(key, config ? config : FcConfigGetCurrent());
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (!FcPatternIterIsValid(pattern, &it))
        return true;
    do {
        appendText(key, FcPatternIterGetObject(pattern, &it));
        const int count = FcPatternIterValueCount(pattern, &it);
        append(key, count);
        for (int i = 0; i < count; ++i) {
            FcValue value;
            FcValueBinding binding;
            if (FcPatternIterGetValue(pattern, &it, i, &value, &binding) != FcResultMatch)
                return false;
            append(key, binding);
            append(key, value.type);
            switch (value.type) {
            case FcTypeVoid:
                break;
            case FcTypeInteger:
                append(key, value.u.i);
                break;
            case FcTypeDouble:
                append(key, value.u.d);
                break;
            case FcTypeBool:
                append(key, value.u.b);
                break;
            case FcTypeString:
                appendText(key, reinterpret_cast<const char *>(value.u.s));
                break;
            case FcTypeMatrix:
                append(key, *value.u.m);
                break;
            case FcTypeRange: {
                double begin = 0;
                double end = 0;
                if (!FcRangeGetDouble(value.u.r, &begin, &end))
                    return false;
                append(key, begin);
                append(key, end);
                break;
            }
            default:
                return false;
            }
        }
    } while (FcPatternIterNext(pattern, &it));
    return true;
}

// The file a pattern names, when it names exactly one.
const char *namedFile(const FcPattern *pattern)
{
    FcChar8 *file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    FcValue second;
    if (FcPatternGet(pattern, FC_FILE, 1, &second) == FcResultMatch)
        return nullptr;
    return reinterpret_cast<const char *>(file);
}

// The index for the current state of `config`, made again when that changed. Under the lock.
FileIndex &indexFor(FileIndex &index, FcConfig *config)
{
    const FcFontSet *sets[2] = {FcConfigGetFonts(config, FcSetSystem), FcConfigGetFonts(config, FcSetApplication)};
    const int counts[2] = {sets[0] ? sets[0]->nfont : -1, sets[1] ? sets[1]->nfont : -1};
    const unsigned generation = configurationGeneration.load();
    if (index.config == config && index.generation == generation && index.counts[0] == counts[0]
        && index.counts[1] == counts[1])
        return index;
    FcConfig *previous = index.config;
    index = FileIndex{};
    index.config = FcConfigReference(config);
    index.generation = generation;
    if (previous)
        FcConfigDestroy(previous);
    const auto fileOf = [](FcPattern *face) -> const char * {
        FcChar8 *file = nullptr;
        return FcPatternGetString(face, FC_FILE, 0, &file) == FcResultMatch ? reinterpret_cast<const char *>(file)
                                                                            : nullptr;
    };
    // Every file first, so that a face naming none joins each file's list in its place.
    for (int i = 0; i < 2; ++i) {
        index.counts[i] = counts[i];
        for (int f = 0; sets[i] && f < sets[i]->nfont; ++f) {
            if (const char *file = fileOf(sets[i]->fonts[f]))
                index.faces.try_emplace(file);
        }
    }
    for (const FcFontSet *set : sets) {
        for (int f = 0; set && f < set->nfont; ++f) {
            FcPattern *face = set->fonts[f];
            if (const char *file = fileOf(face)) {
                index.faces[file].push_back(face);
            } else {
                for (auto &[name, faces] : index.faces)
                    faces.push_back(face);
            }
        }
    }
    return index;
}

// A pattern that names a font file (as Qt asks for a font engine's settings) is matched over that
// file's faces alone: the file is the first thing fontconfig compares, where only the exact name
// scores nothing, so its best face over every installed font is one of them. The faces that name
// no file score nothing there either and are compared too, and ties keep the sets' order, as
// fontconfig's own walk does; the answer is the same, without scoring hundreds of fonts. Null when
// no face has that file. Under the lock.
FcPattern *matchByFile(Cache &kept, FcConfig *config, FcPattern *pattern, const char *file, FcResult *result)
{
    FcConfig *effective = config ? config : FcConfigGetCurrent();
    if (!effective)
        return nullptr;
    FileIndex &index = indexFor(kept.files, effective);
    const auto found = index.faces.find(file);
    if (found == index.faces.end())
        return nullptr;
    std::vector<FcPattern *> &faces = found->second;
    // A set of our own over the configuration's faces: never destroyed, it owns none of them.
    FcFontSet only{int(faces.size()), int(faces.size()), faces.data()};
    FcFontSet *sets[] = {&only};
    FcResult outcome = FcResultNoMatch;
    FcPattern *matched = FcFontSetMatch(effective, sets, 1, pattern, &outcome);
    if (matched) {
        ++kept.byFile;
        if (result)
            *result = outcome;
    }
    return matched;
}

FcPattern *copyOf(const Answer &answer, FcResult *result)
{
    if (result)
        *result = answer.result;
    return answer.pattern ? FcPatternDuplicate(answer.pattern) : nullptr;
}

template<typename Function>
Function nextDefinition(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The outcome of a substitution, kept as its own copy. False when a value can't be copied or its
// binding written back (fontconfig leaves none such; then the pattern is not kept).
bool keepSubstitution(const FcPattern *substituted, Substitution &out)
{
    FcPatternIter it;
    FcPatternIterStart(substituted, &it);
    if (!FcPatternIterIsValid(substituted, &it))
        return true;
    do {
        const char *object = FcPatternIterGetObject(substituted, &it);
        const int count = FcPatternIterValueCount(substituted, &it);
        for (int i = 0; i < count; ++i) {
            FcValue value;
            FcValueBinding binding;
            if (FcPatternIterGetValue(substituted, &it, i, &value, &binding) != FcResultMatch
                || (binding != FcValueBindingStrong && binding != FcValueBindingWeak)) {
                out.release();
                return false;
            }
            switch (value.type) {
            case FcTypeVoid:
            case FcTypeInteger:
            case FcTypeDouble:
            case FcTypeBool:
                break;
            case FcTypeString:
                value.u.s = reinterpret_cast<const FcChar8 *>(
                    out.strings.emplace_back(reinterpret_cast<const char *>(value.u.s)).c_str());
                break;
            case FcTypeMatrix:
                value.u.m = &out.matrices.emplace_back(*value.u.m);
                break;
            case FcTypeCharSet:
                value.u.c = FcCharSetCopy(const_cast<FcCharSet *>(value.u.c));
                break;
            case FcTypeLangSet:
                value.u.l = FcLangSetCopy(value.u.l);
                break;
            case FcTypeRange:
                value.u.r = FcRangeCopy(value.u.r);
                break;
            default:
                out.release();
                return false;
            }
            out.values.push_back({object, value, binding == FcValueBindingWeak});
        }
    } while (FcPatternIterNext(substituted, &it));
    return true;
}

// Makes `pattern` what the kept substitution left: the same objects with the same values, in the
// same order and with the same bindings. Each value goes in front of those after it, which costs
// the same for any length of list (appending walks it).
bool writeSubstitution(FcPattern *pattern, const Substitution &kept)
{
    std::vector<const char *> objects;
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (FcPatternIterIsValid(pattern, &it)) {
        do {
            objects.push_back(FcPatternIterGetObject(pattern, &it));
        } while (FcPatternIterNext(pattern, &it));
    }
    for (const char *object : objects)
        FcPatternDel(pattern, object);
    for (auto value = kept.values.rbegin(); value != kept.values.rend(); ++value) {
        if (!(value->weak ? FcPatternAddWeak(pattern, value->object, value->value, FcFalse)
                          : FcPatternAdd(pattern, value->object, value->value, FcFalse)))
            return false;
    }
    return true;
}

FcFontSet *setOf(const Sort &sort, FcResult *result)
{
    if (result)
        *result = sort.result;
    if (sort.result != FcResultMatch)
        return nullptr;
    FcFontSet *set = FcFontSetCreate();
    for (int i = 0; set && i < int(sort.fonts.size()); ++i) {
        FcPatternReference(sort.fonts[size_t(i)]);
        if (!FcFontSetAdd(set, sort.fonts[size_t(i)])) {
            FcPatternDestroy(sort.fonts[size_t(i)]);
            FcFontSetDestroy(set);
            return nullptr;
        }
    }
    return set;
}

} // namespace

// Qt's calls to fontconfig's matcher bind to this definition (the executable comes first in the
// loader's search order; it is exported for that, see Velmo/CMakeLists.txt).
extern "C" FcPattern *FcFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result)
{
    const MatchFunction match = fontconfigMatch();
    std::string key;
    if (!match || !pattern || !makeKey(config, pattern, key))
        return match ? match(config, pattern, result) : nullptr;
    Cache &kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.answers.find(key); found != kept.answers.end()) {
            ++kept.answered;
            return copyOf(found->second, result);
        }
    }
    if (const char *file = namedFile(pattern)) {
        const std::lock_guard lock(kept.mutex);
        FcResult outcome = FcResultNoMatch;
        if (FcPattern *matched = matchByFile(kept, config, pattern, file, &outcome)) {
            if (result)
                *result = outcome;
            if (kept.answers.size() < size_t(FontMatchCache::capacity))
                kept.answers.try_emplace(std::move(key), Answer{FcPatternDuplicate(matched), outcome});
            return matched;
        }
    }
    FcResult outcome = FcResultNoMatch;
    FcPattern *matched = match(config, pattern, &outcome);
    if (result)
        *result = outcome;
    const std::lock_guard lock(kept.mutex);
    if (kept.answers.size() < size_t(FontMatchCache::capacity)) {
        const auto [entry, added] = kept.answers.try_emplace(std::move(key));
        if (added)
            entry->second = {matched ? FcPatternDuplicate(matched) : nullptr, outcome};
    }
    return matched;
}

// Qt substitutes the configuration's rules into every pattern it matches or sorts (a font engine's
// face and size, a family's fallbacks), about a million instructions each with a desktop's rules;
// an equal pattern under the same configuration comes out the same, so a pattern met before is
// written as that substitution left it.
extern "C" FcBool FcConfigSubstitute(FcConfig *config, FcPattern *pattern, FcMatchKind kind)
{
    using Function = FcBool (*)(FcConfig *, FcPattern *, FcMatchKind);
    static const auto substitute = nextDefinition<Function>("FcConfigSubstitute");
    std::string key;
    if (!substitute || !pattern || !makeKey(config, pattern, key))
        return substitute ? substitute(config, pattern, kind) : FcFalse;
    append(key, kind);
    Cache &kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        // A font engine's pattern names its font file.
        FcChar8 *file = nullptr;
        if (kept.recording && kind == FcMatchPattern && kept.recorder == std::this_thread::get_id()
            && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
            if (FcChar8 *name = FcNameUnparse(pattern)) {
                std::string text(reinterpret_cast<const char *>(name));
                if (kept.recordedSeen.insert(text).second)
                    kept.recorded.push_back(std::move(text));
                FcStrFree(name);
            }
        }
        if (const auto found = kept.substitutions.find(key); found != kept.substitutions.end()) {
            if (writeSubstitution(pattern, found->second)) {
                ++kept.substitutionsAnswered;
                return FcTrue;
            }
            return FcFalse;
        }
    }
    if (!substitute(config, pattern, kind))
        return FcFalse;
    Substitution outcome;
    if (!keepSubstitution(pattern, outcome))
        return FcTrue;
    const std::lock_guard lock(kept.mutex);
    if (kept.substitutions.size() >= size_t(FontMatchCache::capacity)
        || !kept.substitutions.try_emplace(std::move(key), std::move(outcome)).second)
        outcome.release();
    return FcTrue;
}

// A family's fallbacks are the configuration's fonts sorted for it: Qt asks once per family and
// script, with the same pattern for the scripts that name no language. A sort met before gives the
// same fonts in the same order. Sorts that also build a character set are passed on.
extern "C" FcFontSet *FcFontSort(FcConfig *config, FcPattern *pattern, FcBool trim, FcCharSet **characters,
                                 FcResult *result)
{
    using Function = FcFontSet *(*)(FcConfig *, FcPattern *, FcBool, FcCharSet **, FcResult *);
    static const auto sort = nextDefinition<Function>("FcFontSort");
    std::string key;
    if (!sort || !pattern || characters || !makeKey(config, pattern, key))
        return sort ? sort(config, pattern, trim, characters, result) : nullptr;
    append(key, trim);
    Cache &kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.sorts.find(key); found != kept.sorts.end()) {
            ++kept.sortsAnswered;
            return setOf(found->second, result);
        }
    }
    FcResult outcome = FcResultNoMatch;
    FcFontSet *sorted = sort(config, pattern, trim, nullptr, &outcome);
    if (result)
        *result = outcome;
    Sort answer;
    answer.result = sorted ? outcome : FcResultNoMatch;
    if (sorted) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPatternReference(sorted->fonts[i]);
            answer.fonts.push_back(sorted->fonts[i]);
        }
    }
    const std::lock_guard lock(kept.mutex);
    if (kept.sorts.size() < size_t(FontMatchCache::capacity) && kept.sorts.try_emplace(std::move(key), answer).second)
        return sorted;
    for (FcPattern *font : answer.fonts)
        FcPatternDestroy(font);
    return sorted;
}

// What changes a configuration's rules or fonts in place goes on to fontconfig and starts a new
// generation of answers.
extern "C" FcBool FcConfigParseAndLoad(FcConfig *config, const FcChar8 *file, FcBool complain)
{
    using Function = FcBool (*)(FcConfig *, const FcChar8 *, FcBool);
    static const auto load = nextDefinition<Function>("FcConfigParseAndLoad");
    const FcBool loaded = load(config, file, complain);
    ++configurationGeneration;
    return loaded;
}

extern "C" FcBool FcConfigParseAndLoadFromMemory(FcConfig *config, const FcChar8 *buffer, FcBool complain)
{
    using Function = FcBool (*)(FcConfig *, const FcChar8 *, FcBool);
    static const auto load = nextDefinition<Function>("FcConfigParseAndLoadFromMemory");
    const FcBool loaded = load(config, buffer, complain);
    ++configurationGeneration;
    return loaded;
}

extern "C" void FcConfigAppFontClear(FcConfig *config)
{
    using Function = void (*)(FcConfig *);
    static const auto clear = nextDefinition<Function>("FcConfigAppFontClear");
    clear(config);
    ++configurationGeneration;
}

extern "C" FcBool FcConfigBuildFonts(FcConfig *config)
{
    using Function = FcBool (*)(FcConfig *);
    static const auto build = nextDefinition<Function>("FcConfigBuildFonts");
    const FcBool built = build(config);
    ++configurationGeneration;
    return built;
}

namespace FontMatchCache {

int substitutionsAnsweredCount()
{
    const std::lock_guard lock(cache().mutex);
    return cache().substitutionsAnswered;
}

int sortsAnsweredCount()
{
    const std::lock_guard lock(cache().mutex);
    return cache().sortsAnswered;
}

int keptCount()
{
    const std::lock_guard lock(cache().mutex);
    return int(cache().answers.size());
}

int answeredCount()
{
    const std::lock_guard lock(cache().mutex);
    return cache().answered;
}

int matchedByFileCount()
{
    const std::lock_guard lock(cache().mutex);
    return cache().byFile;
}

void startRecording()
{
    Cache &kept = cache();
    const std::lock_guard lock(kept.mutex);
    kept.recording = true;
    kept.recorder = std::this_thread::get_id();
    kept.recorded.clear();
    kept.recordedSeen.clear();
}

std::vector<std::string> stopRecording()
{
    Cache &kept = cache();
    const std::lock_guard lock(kept.mutex);
    kept.recording = false;
    kept.recordedSeen.clear();
    return std::exchange(kept.recorded, {});
}

int answerAhead(const std::vector<std::string> &names, const std::atomic<bool> &stop)
{
    int answered = 0;
    for (const std::string &name : names) {
        if (stop.load(std::memory_order_relaxed))
            break;
        FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name.c_str()));
        if (!pattern)
            continue;
        // As Qt does before it makes a font engine.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern *matched = FcFontMatch(nullptr, pattern, &result))
            FcPatternDestroy(matched);
        FcPatternDestroy(pattern);
        ++answered;
    }
    return answered;
}

namespace {

// A fallback family is a font's first family name, as Qt lists them; each once, in the set's order.
void addFamilies(const FcFontSet *fonts, std::vector<std::string> &families, std::unordered_set<std::string> &seen)
{
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch
            && seen.insert(reinterpret_cast<const char *>(family)).second)
            families.emplace_back(reinterpret_cast<const char *>(family));
    }
}

// The families in the order Qt tries them as fallbacks of `lead`: fontconfig's sort of the fonts
// for that family in the user's language.
std::vector<std::string> fallbackOrder(const std::string &lead, std::unordered_set<std::string> &seen)
{
    std::vector<std::string> families;
    FcPattern *request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>(lead.c_str()));
    FcPatternAddInteger(request, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    if (FcFontSet *sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result)) {
        addFamilies(sorted, families, seen);
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(request);
    return families;
}

} // namespace

ConfigurationLoad::ConfigurationLoad() : m_thread([] { FcInit(); })
{
}

void ConfigurationLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

ConfigurationLoad::~ConfigurationLoad()
{
    wait();
}

FamilyPrefill::FamilyPrefill(std::string leadFamily, std::vector<std::string> sortedToo)
{
    // The installed families are read here, on the thread that registers fonts.
    std::vector<std::string> installed;
    std::unordered_set<std::string> listed;
    for (FcSetName set : {FcSetSystem, FcSetApplication})
        addFamilies(FcConfigGetFonts(nullptr, set), installed, listed);
    m_thread = std::thread([this, lead = std::move(leadFamily), installed = std::move(installed),
                            sortedToo = std::move(sortedToo)]() mutable {
        std::unordered_set<std::string> seen;
        std::vector<std::string> families = fallbackOrder(lead, seen);
        // The family the lead stands for (its first font's) and the others asked for have their
        // own fallbacks sorted, as Qt sorts them for a text missing a character.
        if (!families.empty())
            sortedToo.insert(sortedToo.begin(), families.front());
        for (const std::string &family : sortedToo) {
            if (m_stop.load(std::memory_order_relaxed))
                break;
            std::unordered_set<std::string> none;
            (void)fallbackOrder(family, none);
        }
        for (const std::string &family : installed) {
            if (seen.insert(family).second)
                families.push_back(family);
        }
        for (const std::string &family : families) {
            if (m_stop.load(std::memory_order_relaxed))
                break;
            // The pattern exactly as Qt builds it to test a fallback family for a character.
            FcPattern *request = FcPatternCreate();
            FcValue value;
            value.type = FcTypeString;
            value.u.s = reinterpret_cast<const FcChar8 *>(family.c_str());
            FcPatternAdd(request, FC_FAMILY, value, FcTrue);
            FcResult result;
            if (FcPattern *matched = FcFontMatch(nullptr, request, &result))
                FcPatternDestroy(matched);
            FcPatternDestroy(request);
        }
        ended();
    });
}

void FamilyPrefill::ended()
{
    std::function<void()> stopped;
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        stopped = std::move(m_stopped);
    }
    if (stopped)
        stopped();
}

void FamilyPrefill::stopThen(std::function<void()> stopped)
{
    m_stop.store(true, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ended) {
            m_stopped = std::move(stopped);
            return;
        }
    }
    stopped();
}

void FamilyPrefill::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

FamilyPrefill::~FamilyPrefill()
{
    m_stop.store(true, std::memory_order_relaxed);
    finish();
}

} // namespace FontMatchCache
