#include "FontMatchCache.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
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
    // The answer's values over its face as the answers file holds them, when it was read from
    // there: written down again as they are.
    std::string whole;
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

    Substitution() = default;
    // The values point into this object's own strings and matrices: a copy would point into the
    // original's. Moved, the strings and matrices stay where they are.
    Substitution(const Substitution &) = delete;
    Substitution &operator=(const Substitution &) = delete;
    Substitution(Substitution &&) = default;
    Substitution &operator=(Substitution &&) = default;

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

// A match a previous start wrote down: its outcome and the face it chose, by file and index (no
// file: no match).
struct Restored
{
    FcResult result = FcResultNoMatch;
    std::string file;
    int index = 0;
    // The answer's own values as `appendValues` wrote them over its face, or empty: it is then made
    // over the face again.
    std::string whole;
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<std::string, Answer> answers;
    std::unordered_map<std::string, Restored> restored;
    std::unordered_map<std::string, Substitution> substitutions;
    std::unordered_map<std::string, Sort> sorts;
    FileIndex files;
    int answered = 0;
    int byFile = 0;
    int substitutionsAnswered = 0;
    int sortsAnswered = 0;
    int restoredAnswered = 0;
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

void appendBytes(std::string &key, std::string_view bytes)
{
    append(key, bytes.size());
    key.append(bytes);
}

void appendText(std::string &key, const char *text)
{
    appendBytes(key, text);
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

// One value with its binding. False for a value this cannot write down exactly (a character or
// language set, a FreeType face).
bool appendValue(std::string &key, const FcValue &value, FcValueBinding binding)
{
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
    return true;
}

// Whether a value of the pattern is bound as its neighbour is ("same"), which neither FcPatternAdd
// nor FcPatternAddWeak gives.
bool bindsAlike(const FcPattern *pattern)
{
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (!FcPatternIterIsValid(pattern, &it))
        return false;
    do {
        for (int i = 0; i < FcPatternIterValueCount(pattern, &it); ++i) {
            FcValue value;
            FcValueBinding binding = FcValueBindingStrong;
            if (FcPatternIterGetValue(pattern, &it, i, &value, &binding) == FcResultMatch
                && binding == FcValueBindingSame)
                return true;
        }
    } while (FcPatternIterNext(pattern, &it));
    return false;
}

// Where `face` holds `value` among its values of `object`, or -1.
int placeIn(const FcPattern *face, const char *object, const FcValue &value)
{
    FcValue candidate;
    for (int i = 0; FcPatternGet(face, object, i, &candidate) == FcResultMatch; ++i) {
        if (FcValueEqual(candidate, value))
            return i;
    }
    return -1;
}

// Every value of the pattern with its binding, object by object. False for a value `appendValue`
// cannot write. A character or language set that `face` holds too (as an answer takes its face's)
// is written as its place among the face's values of that object.
bool appendValues(const FcPattern *pattern, std::string &key, const FcPattern *face = nullptr)
{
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
            if (face && (value.type == FcTypeCharSet || value.type == FcTypeLangSet)) {
                const int place = placeIn(face, FcPatternIterGetObject(pattern, &it), value);
                if (place < 0)
                    return false;
                append(key, binding);
                append(key, value.type);
                append(key, place);
            } else if (!appendValue(key, value, binding)) {
                return false;
            }
        }
    } while (FcPatternIterNext(pattern, &it));
    return true;
}

// Everything fontconfig's answer depends on: the configuration and its fonts, then the pattern's
// values. False for a pattern with a value `appendValues` cannot write: such a pattern is not kept.
bool makeKey(FcConfig *config, const FcPattern *pattern, std::string &key)
{
    key.reserve(1024);
    appendConfiguration(key, config ? config : FcConfigGetCurrent());
    return appendValues(pattern, key);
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

// A kept answer is handed out shared, with a reference of the caller's own, not copied: every caller
// in the process (Qt's font database, the prefill here) only reads an answer before it destroys
// it, and a copy of one costs about as much again as a cache hit saves.
FcPattern *sharedAnswer(FcPattern *pattern)
{
    if (pattern)
        FcPatternReference(pattern);
    return pattern;
}

FcPattern *answerOf(const Answer &answer, FcResult *result)
{
    if (result)
        *result = answer.result;
    return sharedAnswer(answer.pattern);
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

// The values a kept substitution sets, as `appendValues` writes the pattern it leaves: the
// substitution holds them in that pattern's order, each object's values together.
bool appendSubstitution(const Substitution &kept, std::string &out)
{
    for (size_t i = 0; i < kept.values.size();) {
        const char *object = kept.values[i].object;
        size_t end = i + 1;
        while (end < kept.values.size() && std::strcmp(kept.values[end].object, object) == 0)
            ++end;
        appendText(out, object);
        append(out, int(end - i));
        for (; i < end; ++i) {
            const Substitution::Value &entry = kept.values[i];
            if (!appendValue(out, entry.value, entry.weak ? FcValueBindingWeak : FcValueBindingStrong))
                return false;
        }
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

// Rules loaded from outside fontconfig's own start (a file or text handed to it later): answers
// given after that hold only for a start that loads the same.
std::atomic<unsigned> rulesLoaded{0};

// What `appendConfiguration` writes: the generation, the configuration and its two fonts' counts.
constexpr size_t configurationSize = sizeof(unsigned) + sizeof(FcConfig *) + 2 * sizeof(int);

// The answers written down for the next start, in this build's layout.
constexpr std::string_view savedMagic{"velmo font answers 3\n"};

struct Fingerprint
{
    std::uint64_t value = 14695981039346656037ull; // FNV-1a

    void add(std::string_view bytes)
    {
        for (const char byte : bytes)
            value = (value ^ std::uint8_t(byte)) * 1099511628211ull;
    }
    template<typename T>
    void addValue(const T &number)
    {
        add({reinterpret_cast<const char *>(&number), sizeof number});
    }
    void addText(const void *text)
    {
        const std::string_view bytes = text ? static_cast<const char *>(text) : "";
        addValue(bytes.size());
        add(bytes);
    }
};

// How this file makes its answers: a change that makes one otherwise (a sort keeping a font a
// family) counts up, so that a file kept by an earlier build is made again.
constexpr int answersMade = 2;

// Everything a start's answers depend on besides the patterns asked: how they are made here,
// fontconfig's version, its rules files as they are on disk, the rules loaded later, every font of
// both sets in order, and what fontconfig adds to a pattern from the environment (the languages,
// the program's name).
std::uint64_t fingerprint(FcConfig *config)
{
    Fingerprint print;
    print.addValue(answersMade);
    print.addValue(FcGetVersion());
    print.addValue(rulesLoaded.load());
    print.addText(FcConfigGetSysRoot(config));
    // fontconfig names the program after its executable.
    char executable[4096] = {};
    (void)readlink("/proc/self/exe", executable, sizeof executable - 1);
    print.addText(executable);
    for (const char *variable : {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"})
        print.addText(std::getenv(variable));
    if (FcStrList *files = FcConfigGetConfigFiles(config)) {
        while (const FcChar8 *file = FcStrListNext(files)) {
            print.addText(file);
            struct stat status {};
            if (stat(reinterpret_cast<const char *>(file), &status) == 0) {
                print.addValue(status.st_size);
                print.addValue(status.st_mtim.tv_sec);
                print.addValue(status.st_mtim.tv_nsec);
            } else {
                print.addValue(-1);
            }
        }
        FcStrListDone(files);
    }
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet *fonts = FcConfigGetFonts(config, set);
        print.addValue(fonts ? fonts->nfont : -1);
        for (int i = 0; fonts && i < fonts->nfont; ++i)
            print.addValue(FcPatternHash(fonts->fonts[i]));
    }
    return print.value;
}

// A checksum of the bytes, eight at a time. Each step is a bijection of the sum so far, so one
// word changed always changes the result, and the length counts too; about a quarter of what a
// CRC-32 costs on the file's several hundred kilobytes, read and written at every start.
std::uint64_t checksum(std::string_view bytes)
{
    std::uint64_t sum = 0x9E3779B97F4A7C15ull ^ bytes.size();
    const auto mix = [&sum](std::uint64_t word) {
        sum = (sum ^ word) * 0x100000001B3ull;
        sum ^= sum >> 29;
    };
    size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        mix(word);
    }
    std::uint64_t last = 0;
    if (at < bytes.size())
        std::memcpy(&last, bytes.data() + at, bytes.size() - at);
    mix(last);
    return sum;
}

// Reads what `append` and `appendBytes` wrote; every read is checked against the end.
struct Reader
{
    std::string_view rest;

    template<typename T>
    bool read(T &value)
    {
        if (rest.size() < sizeof value)
            return false;
        std::memcpy(&value, rest.data(), sizeof value);
        rest.remove_prefix(sizeof value);
        return true;
    }
    // A match's or sort's outcome: found or not found, nothing else.
    bool result(FcResult &out)
    {
        int value = -1;
        if (!read(value) || (value != FcResultMatch && value != FcResultNoMatch))
            return false;
        out = FcResult(value);
        return true;
    }
    bool bytes(std::string_view &out)
    {
        size_t length = 0;
        if (!read(length) || rest.size() < length)
            return false;
        out = rest.substr(0, length);
        rest.remove_prefix(length);
        return true;
    }
};

// Reads the values `appendValues` wrote, in order. `object` is given each object's name and
// returns the name its values are handed on under; `value` is given each value (its string or
// range lasts for the call only) with its binding as read. False for bytes that don't read as
// values, or as soon as either says no.
template<typename Object, typename Value>
bool readValues(std::string_view values, Object &&object, Value &&value, const FcPattern *face = nullptr)
{
    Reader in{values};
    while (!in.rest.empty()) {
        std::string_view name;
        int count = 0;
        if (!in.bytes(name) || name.empty() || name.find('\0') != std::string_view::npos || !in.read(count)
            || count <= 0)
            return false;
        const char *const named = object(name);
        if (!named)
            return false;
        for (int i = 0; i < count; ++i) {
            // Read as plain numbers: bytes from a file are no enumerator until they are checked.
            int binding = 0;
            int type = 0;
            if (!in.read(binding) || !in.read(type) || type < FcTypeVoid || type > FcTypeRange)
                return false;
            FcValue read{};
            read.type = FcType(type);
            std::string text;
            FcMatrix matrix{};
            FcRange *range = nullptr;
            bool whole = true;
            switch (read.type) {
            case FcTypeVoid:
                break;
            case FcTypeInteger:
                whole = in.read(read.u.i);
                break;
            case FcTypeDouble:
                whole = in.read(read.u.d);
                break;
            case FcTypeBool:
                whole = in.read(read.u.b);
                break;
            case FcTypeString: {
                std::string_view bytes;
                whole = in.bytes(bytes) && bytes.find('\0') == std::string_view::npos;
                text = bytes;
                read.u.s = reinterpret_cast<const FcChar8 *>(text.c_str());
                break;
            }
            case FcTypeMatrix:
                whole = in.read(matrix);
                read.u.m = &matrix;
                break;
            case FcTypeRange: {
                double begin = 0;
                double end = 0;
                whole = in.read(begin) && in.read(end) && (range = FcRangeCreateDouble(begin, end)) != nullptr;
                read.u.r = range;
                break;
            }
            case FcTypeCharSet:
            case FcTypeLangSet: {
                // The face's own, by its place.
                int place = -1;
                whole = face && in.read(place) && place >= 0
                        && FcPatternGet(face, named, place, &read) == FcResultMatch && read.type == FcType(type);
                break;
            }
            default:
                whole = false;
            }
            const bool taken = whole && value(named, read, binding);
            if (range)
                FcRangeDestroy(range);
            if (!taken)
                return false;
        }
    }
    return true;
}

// The pattern whose values `appendValues` wrote (over `face`, when given), or null for bytes that
// don't read as such or a value bound in a way no call can give it again (neither strongly nor
// weakly).
FcPattern *patternOf(std::string_view values, const FcPattern *face = nullptr)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    std::string object;
    const bool read = readValues(
        values,
        [&object](std::string_view name) {
            object = name;
            return object.c_str();
        },
        [pattern](const char *named, const FcValue &value, int binding) {
            // The pattern takes its own copy of what the value points to.
            return (binding == int(FcValueBindingStrong) && FcPatternAdd(pattern, named, value, FcTrue))
                   || (binding == int(FcValueBindingWeak) && FcPatternAddWeak(pattern, named, value, FcTrue));
        },
        face);
    if (!read) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

// What `keepSubstitution` keeps of the pattern whose values `appendValues` wrote, read straight
// into `out` without making the pattern. False, with `out` released, for bytes that don't read as
// values or a value bound neither strongly nor weakly.
bool substitutionOf(std::string_view values, Substitution &out)
{
    const bool read = readValues(
        values, [&out](std::string_view name) { return out.strings.emplace_back(name).c_str(); },
        [&out](const char *named, FcValue value, int binding) {
            if (binding != int(FcValueBindingStrong) && binding != int(FcValueBindingWeak))
                return false;
            if (value.type == FcTypeString)
                value.u.s = reinterpret_cast<const FcChar8 *>(
                    out.strings.emplace_back(reinterpret_cast<const char *>(value.u.s)).c_str());
            else if (value.type == FcTypeMatrix)
                value.u.m = &out.matrices.emplace_back(*value.u.m);
            else if (value.type == FcTypeRange && !(value.u.r = FcRangeCopy(value.u.r)))
                return false;
            out.values.push_back({named, value, binding == int(FcValueBindingWeak)});
            return true;
        });
    if (!read)
        out.release();
    return read;
}

// The face a font pattern (a match's answer, a sorted font) stands for: its file and face index.
bool identityOf(const FcPattern *font, std::string &file, int &index)
{
    FcChar8 *path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch
        || FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        return false;
    file = reinterpret_cast<const char *>(path);
    return true;
}

// The configuration's face with that file and index, or null: none, or several that differ (the
// same font registered twice is one face). Under the lock.
FcPattern *faceOf(Cache &kept, FcConfig *config, const std::string &file, int index)
{
    FileIndex &files = indexFor(kept.files, config);
    const auto found = files.faces.find(file);
    if (found == files.faces.end())
        return nullptr;
    FcPattern *face = nullptr;
    for (FcPattern *candidate : found->second) {
        std::string candidateFile;
        int candidateIndex = 0;
        if (identityOf(candidate, candidateFile, candidateIndex) && candidateFile == file && candidateIndex == index) {
            if (face && !FcPatternEqual(face, candidate))
                return nullptr;
            face = face ? face : candidate;
        }
    }
    return face;
}

// The answer to `pattern` from a match restored for its key, and kept; the restored match is used
// up. It is the answer as the last start kept it, over the face it names, or else made over that
// face as fontconfig makes a match's answer over the best face (which needs `pattern`). `answer`,
// when given, receives one of the caller's own. False when none was restored, or its face is gone.
bool answerRestored(Cache &kept, FcConfig *config, FcPattern *pattern, const std::string &key, FcPattern **answer,
                    FcResult &outcome)
{
    FcConfig *effective = config ? config : FcConfigGetCurrent();
    Restored restored;
    FcPattern *face = nullptr;
    {
        const std::lock_guard lock(kept.mutex);
        // Once the restored matches are used up, as soon after the start, a new pattern costs
        // no more than before.
        if (kept.restored.empty() || !effective)
            return false;
        auto node = kept.restored.extract(key);
        if (node.empty())
            return false;
        restored = std::move(node.mapped());
        if (!restored.file.empty()) {
            face = faceOf(kept, effective, restored.file, restored.index);
            if (!face)
                return false;
            FcPatternReference(face);
        }
    }
    FcPattern *made = nullptr;
    bool keptWhole = false;
    if (face) {
        // The answer as the last start kept it, else made over its face as fontconfig makes one.
        made = restored.whole.empty() ? nullptr : patternOf(restored.whole, face);
        keptWhole = made != nullptr;
        if (!made && pattern)
            made = FcFontRenderPrepare(effective, pattern, face);
        FcPatternDestroy(face);
        if (!made)
            return false;
    }
    outcome = restored.result;
    // The cache keeps the answer made, and a caller that takes it shares it.
    FcPattern *keptAnswer = made;
    if (answer)
        *answer = sharedAnswer(made);
    const std::lock_guard lock(kept.mutex);
    ++kept.restoredAnswered;
    bool added = false;
    if (kept.answers.size() < size_t(FontMatchCache::capacity))
        added = kept.answers
                    .try_emplace(key, Answer{keptAnswer, outcome, keptWhole ? std::move(restored.whole) : std::string()})
                    .second;
    if (!added && keptAnswer)
        FcPatternDestroy(keptAnswer);
    return true;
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
            return answerOf(found->second, result);
        }
    }
    FcPattern *answer = nullptr;
    if (FcResult outcome = FcResultNoMatch; answerRestored(kept, config, pattern, key, &answer, outcome)) {
        if (result)
            *result = outcome;
        return answer;
    }
    if (const char *file = namedFile(pattern)) {
        const std::lock_guard lock(kept.mutex);
        FcResult outcome = FcResultNoMatch;
        if (FcPattern *matched = matchByFile(kept, config, pattern, file, &outcome)) {
            if (result)
                *result = outcome;
            if (kept.answers.size() < size_t(FontMatchCache::capacity)) {
                const auto [entry, added] = kept.answers.try_emplace(std::move(key));
                if (added)
                    entry->second = {sharedAnswer(matched), outcome, {}};
            }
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
            entry->second = {sharedAnswer(matched), outcome, {}};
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

// Leaves the first font of each family (its first name) in `set`, in order.
static void keepFirstOfEachFamily(FcFontSet *set)
{
    if (!set)
        return;
    std::unordered_set<std::string_view> families;
    int kept = 0;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch
            && !families.insert(reinterpret_cast<const char *>(family)).second) {
            FcPatternDestroy(set->fonts[i]);
            continue;
        }
        set->fonts[kept++] = set->fonts[i];
    }
    set->nfont = kept;
}

// A family's fallbacks are the configuration's fonts sorted for it: Qt asks once per family and
// script, with the same pattern for the scripts that name no language. A sort met before gives the
// same fonts in the same order. Sorts that also build a character set are passed on.
//
// An untrimmed sort keeps only each family's first font: Qt reads a sort for its families alone,
// each once in the sort's order, and a desktop has about two fonts a family.
extern "C" FcFontSet *FcFontSort(FcConfig *config, FcPattern *pattern, FcBool trim, FcCharSet **characters,
                                 FcResult *result)
{
    using Function = FcFontSet *(*)(FcConfig *, FcPattern *, FcBool, FcCharSet **, FcResult *);
    static const auto sort = nextDefinition<Function>("FcFontSort");
    std::string key;
    if (!sort || !pattern || characters || !makeKey(config, pattern, key)) {
        FcFontSet *sorted = sort ? sort(config, pattern, trim, characters, result) : nullptr;
        // A character set covers every font sorted, so that sort stays whole.
        if (!trim && !characters)
            keepFirstOfEachFamily(sorted);
        return sorted;
    }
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
    if (!trim)
        keepFirstOfEachFamily(sorted);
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
    ++rulesLoaded;
    ++configurationGeneration;
    return loaded;
}

extern "C" FcBool FcConfigParseAndLoadFromMemory(FcConfig *config, const FcChar8 *buffer, FcBool complain)
{
    using Function = FcBool (*)(FcConfig *, const FcChar8 *, FcBool);
    static const auto load = nextDefinition<Function>("FcConfigParseAndLoadFromMemory");
    const FcBool loaded = load(config, buffer, complain);
    ++rulesLoaded;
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

int restoredCount()
{
    const std::lock_guard lock(cache().mutex);
    return cache().restoredAnswered;
}

std::string savedAnswers()
{
    FcConfig *effective = FcConfigGetCurrent();
    if (!effective)
        return {};
    Cache &kept = cache();
    std::string prefix;
    appendConfiguration(prefix, effective);
    std::string saved;
    const std::lock_guard lock(kept.mutex);
    // Each kind in the order of its keys, so that the same answers are written as the same bytes.
    const auto inOrder = [&prefix](const auto &map) {
        std::vector<const std::remove_cvref_t<decltype(*map.begin())> *> entries;
        for (const auto &entry : map) {
            if (entry.first.starts_with(prefix))
                entries.push_back(&entry);
        }
        std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->first < b->first; });
        return entries;
    };
    const auto appendKey = [&prefix](std::string &out, const std::string &key) {
        appendBytes(out, std::string_view(key).substr(prefix.size()));
    };
    std::string entries;
    size_t count = 0;
    for (const auto *entry : inOrder(kept.substitutions)) {
        std::string values;
        if (appendSubstitution(entry->second, values)) {
            appendKey(entries, entry->first);
            appendBytes(entries, values);
            ++count;
        }
    }
    append(saved, count);
    saved += entries;
    entries.clear();
    count = 0;
    // Matches answered and matches restored but not asked for yet, both by the face they chose.
    // Keyed by views of the kept keys, which stay put under the lock; one map orders both kinds.
    std::map<std::string_view, Restored> matches;
    for (const auto &[key, answer] : kept.answers) {
        Restored match{answer.result, {}, 0, {}};
        if (!key.starts_with(prefix)
            || !(answer.pattern ? answer.result == FcResultMatch && identityOf(answer.pattern, match.file, match.index)
                                : answer.result == FcResultNoMatch))
            continue;
        // The answer whole, where its face can stand for what it took of it and every value is bound
        // as a call can bind it again; as read, when it was.
        if (!answer.whole.empty()) {
            match.whole = answer.whole;
        } else if (const FcPattern *face = answer.pattern ? faceOf(kept, effective, match.file, match.index) : nullptr;
                   face && (!appendValues(answer.pattern, match.whole, face) || bindsAlike(answer.pattern))) {
            match.whole.clear();
        }
        matches.try_emplace(key, std::move(match));
    }
    for (const auto &[key, restored] : kept.restored) {
        if (key.starts_with(prefix))
            matches.try_emplace(key, restored);
    }
    for (const auto &[key, match] : matches) {
        appendBytes(entries, key.substr(prefix.size()));
        append(entries, match.result);
        appendBytes(entries, match.file);
        append(entries, match.index);
        appendBytes(entries, match.whole);
        ++count;
    }
    append(saved, count);
    saved += entries;
    entries.clear();
    count = 0;
    // A sort's fonts are the configuration's own, written as their places in its sets.
    std::unordered_map<const FcPattern *, std::pair<int, int>> places;
    for (int set : {int(FcSetSystem), int(FcSetApplication)}) {
        const FcFontSet *fonts = FcConfigGetFonts(effective, FcSetName(set));
        for (int i = 0; fonts && i < fonts->nfont; ++i)
            places.try_emplace(fonts->fonts[i], set, i);
    }
    for (const auto *entry : inOrder(kept.sorts)) {
        std::string faces;
        bool known = entry->second.result == FcResultMatch
                     || (entry->second.result == FcResultNoMatch && entry->second.fonts.empty());
        for (const FcPattern *font : entry->second.fonts) {
            const auto place = places.find(font);
            known = known && place != places.end();
            if (!known)
                break;
            append(faces, place->second.first);
            append(faces, place->second.second);
        }
        if (!known)
            continue;
        appendKey(entries, entry->first);
        append(entries, entry->second.result);
        append(entries, entry->second.fonts.size());
        entries += faces;
        ++count;
    }
    append(saved, count);
    saved += entries;
    // A checksum of the rest: a damaged file reads as nothing rather than as other fonts.
    std::string header(savedMagic);
    append(header, fingerprint(effective));
    append(header, checksum(saved));
    return header + saved;
}

bool restoreAnswers(std::string_view saved)
{
    FcConfig *effective = FcConfigGetCurrent();
    Reader in{saved};
    std::uint64_t print = 0;
    if (!effective || !in.rest.starts_with(savedMagic))
        return false;
    in.rest.remove_prefix(savedMagic.size());
    std::uint64_t sum = 0;
    if (!in.read(print) || !in.read(sum) || sum != checksum(in.rest) || print != fingerprint(effective))
        return false;

    // Everything is read before anything is taken.
    std::vector<std::pair<std::string_view, Substitution>> substitutions;
    std::vector<std::pair<std::string_view, Restored>> matches;
    struct SavedSort
    {
        std::string_view key;
        FcResult result = FcResultNoMatch;
        std::vector<std::pair<int, int>> places;
    };
    std::vector<SavedSort> sorts;
    const auto readFace = [&in](std::string &file, int &index) {
        std::string_view bytes;
        if (!in.bytes(bytes) || !in.read(index))
            return false;
        file = bytes;
        return true;
    };
    const auto fail = [&substitutions] {
        for (auto &[key, outcome] : substitutions)
            outcome.release();
        return false;
    };
    size_t count = 0;
    if (!in.read(count) || count > size_t(FontMatchCache::capacity))
        return fail();
    for (size_t i = 0; i < count; ++i) {
        std::string_view key;
        std::string_view values;
        if (!in.bytes(key) || !in.bytes(values))
            return fail();
        Substitution outcome;
        if (!substitutionOf(values, outcome))
            return fail();
        substitutions.emplace_back(key, std::move(outcome));
    }
    if (!in.read(count) || count > size_t(FontMatchCache::capacity))
        return fail();
    for (size_t i = 0; i < count; ++i) {
        std::string_view key;
        Restored match;
        std::string_view whole;
        if (!in.bytes(key) || !in.result(match.result) || !readFace(match.file, match.index) || !in.bytes(whole)
            || match.result != (match.file.empty() ? FcResultNoMatch : FcResultMatch)
            || (match.file.empty() && !whole.empty()))
            return fail();
        match.whole = whole;
        matches.emplace_back(key, std::move(match));
    }
    if (!in.read(count) || count > size_t(FontMatchCache::capacity))
        return fail();
    for (size_t i = 0; i < count; ++i) {
        SavedSort sort;
        size_t fonts = 0;
        if (!in.bytes(sort.key) || !in.result(sort.result) || !in.read(fonts) || fonts > in.rest.size()
            || (sort.result == FcResultNoMatch && fonts != 0))
            return fail();
        sort.places.resize(fonts);
        for (auto &[set, place] : sort.places) {
            if (!in.read(set) || !in.read(place))
                return fail();
        }
        sorts.push_back(std::move(sort));
    }
    if (!in.rest.empty())
        return fail();

    std::string prefix;
    appendConfiguration(prefix, effective);
    Cache &kept = cache();
    const std::lock_guard lock(kept.mutex);
    for (auto &[key, outcome] : substitutions) {
        if (kept.substitutions.size() >= size_t(FontMatchCache::capacity)
            || !kept.substitutions.try_emplace(prefix + std::string(key), std::move(outcome)).second)
            outcome.release();
    }
    for (auto &[key, match] : matches) {
        std::string full = prefix + std::string(key);
        if (!kept.answers.contains(full))
            kept.restored.try_emplace(std::move(full), std::move(match));
    }
    for (const SavedSort &saved : sorts) {
        Sort sort;
        sort.result = saved.result;
        for (const auto &[set, place] : saved.places) {
            const FcFontSet *fonts = set == FcSetSystem || set == FcSetApplication
                                         ? FcConfigGetFonts(effective, FcSetName(set))
                                         : nullptr;
            if (!fonts || place < 0 || place >= fonts->nfont)
                break;
            sort.fonts.push_back(fonts->fonts[place]);
        }
        if (sort.fonts.size() != saved.places.size() || kept.sorts.size() >= size_t(FontMatchCache::capacity))
            continue;
        for (FcPattern *face : sort.fonts)
            FcPatternReference(face);
        if (!kept.sorts.try_emplace(prefix + std::string(saved.key), sort).second) {
            for (FcPattern *face : sort.fonts)
                FcPatternDestroy(face);
        }
    }
    return true;
}

int prepareRestored(const std::atomic<bool> &stop)
{
    Cache &kept = cache();
    // Each key, and whether its answer is made over its face from the pattern.
    std::vector<std::pair<std::string, bool>> keys;
    {
        const std::lock_guard lock(kept.mutex);
        for (const auto &[key, restored] : kept.restored)
            keys.emplace_back(key, !restored.file.empty() && restored.whole.empty());
    }
    int prepared = 0;
    for (const auto &[key, fromPattern] : keys) {
        if (stop.load(std::memory_order_relaxed))
            break;
        FcResult outcome = FcResultNoMatch;
        // No match, or an answer kept whole: nothing to make it from.
        if (!fromPattern) {
            if (answerRestored(kept, nullptr, nullptr, key, nullptr, outcome))
                ++prepared;
            continue;
        }
        // The pattern the key was made of, when it can be made again exactly; the others wait
        // for Qt's request, which brings its pattern.
        FcPattern *pattern = key.size() > configurationSize ? patternOf(std::string_view(key).substr(configurationSize))
                                                            : nullptr;
        std::string again;
        if (pattern && makeKey(nullptr, pattern, again) && again == key
            && answerRestored(kept, nullptr, pattern, key, nullptr, outcome))
            ++prepared;
        if (pattern)
            FcPatternDestroy(pattern);
    }
    return prepared;
}

void forget()
{
    Cache &kept = cache();
    const std::lock_guard lock(kept.mutex);
    for (auto &[key, answer] : kept.answers) {
        if (answer.pattern)
            FcPatternDestroy(answer.pattern);
    }
    kept.answers.clear();
    for (auto &[key, outcome] : kept.substitutions)
        outcome.release();
    kept.substitutions.clear();
    for (auto &[key, sort] : kept.sorts) {
        for (FcPattern *font : sort.fonts)
            FcPatternDestroy(font);
    }
    kept.sorts.clear();
    kept.restored.clear();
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
