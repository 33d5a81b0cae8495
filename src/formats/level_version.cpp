/*
 * Converts between level versions and their version words, names and usual extensions, and finds a
 * level's version from its first 32-bit word plus its file path. The word alone cannot tell TR1
 * from Unfinished Business or TR4 from TR5, so DetectVersion lets the path's last three characters
 * settle those two cases.
 */
#include "formats/level_version.h"

#include "support/text.h"

namespace vosk {

namespace {

std::string Tail3Upper(std::string_view path) {
    // A path of three characters or fewer is taken whole, so "x.tub" gives "TUB" while "ub" gives
    // "UB" and matches nothing.
    return ToUpperAscii(path.size() <= 3 ? path : path.substr(path.size() - 3));
}

}  // namespace

std::optional<LevelVersion> DetectVersion(std::uint32_t word, std::string_view path, AltTr4Word alt) {
    switch (word) {
        case kVersionWordTr1: return Tail3Upper(path) == "TUB" ? LevelVersion::Tub : LevelVersion::Tr1;
        case kVersionWordTr2: return LevelVersion::Tr2;
        case kVersionWordTr3a:
        case kVersionWordTr3b: return LevelVersion::Tr3;
        case kVersionWordTr4: return Tail3Upper(path) == "TRC" ? LevelVersion::Tr5 : LevelVersion::Tr4;
        // This word gives TR4 only when the caller passes AcceptAsTr4; with the default Refuse it
        // is treated like an unknown word.
        case kVersionWordTr4Alt:
            if (alt == AltTr4Word::AcceptAsTr4) return LevelVersion::Tr4;
            return std::nullopt;
        default: return std::nullopt;
    }
}

const char* VersionName(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "TR1";
        case LevelVersion::Tub: return "TUB";
        case LevelVersion::Tr2: return "TR2";
        case LevelVersion::Tr3: return "TR3";
        case LevelVersion::Tr4: return "TR4";
        case LevelVersion::Tr5: return "TR5";
    }
    return "?";
}

std::optional<LevelVersion> ParseVersionName(std::string_view name) {
    std::string n = ToUpperAscii(name);
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3, LevelVersion::Tr4,
                   LevelVersion::Tr5}) {
        // The input is upper-cased first, so "tub" and "Tub" both give Tub; the "?" fallback name
        // is not in the list and never matches.
        if (n == VersionName(v)) return v;
    }
    return std::nullopt;
}

std::uint32_t VersionWord(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return kVersionWordTr1;
        case LevelVersion::Tr2: return kVersionWordTr2;
        // Both TR3 words are read as TR3 but only the second is written, so a file that began with
        // 0xFF080038 is written back with 0xFF180038.
        case LevelVersion::Tr3: return kVersionWordTr3b;
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: return kVersionWordTr4;
    }
    return 0;
}

const char* UsualExtension(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return ".phd";
        case LevelVersion::Tub: return ".tub";
        case LevelVersion::Tr2:
        case LevelVersion::Tr3: return ".tr2";
        case LevelVersion::Tr4: return ".tr4";
        case LevelVersion::Tr5: return ".trc";
    }
    return "";
}

}  // namespace vosk
