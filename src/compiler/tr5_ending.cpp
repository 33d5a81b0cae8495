#include <cstdio>
#include <string>

#include "checks/findings.h"
#include "compiler/texture_optimiser.h"
#include "compiler/tr5_phases.h"
#include "formats/level_end.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"

namespace vosk {

namespace {

std::string Elapsed(std::chrono::steady_clock::duration d) {
    long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// The base's bytes after its last section up to where its size words end the level data.
void CopyToLevelDataEnd(Conversion& c) {
    c.base.setSection("level data end");
    if (c.base.pos() > c.tr5.baseDataEnd) {
        c.base.fail(ErrorKind::DamagedData, "the base's sections end at offset " + std::to_string(c.base.pos()) +
                                                ", past the end of its level data (offset " +
                                                std::to_string(c.tr5.baseDataEnd) + ") that its size words give");
    }
    CopyBlock(c.base, c.out, c.tr5.baseDataEnd - c.base.pos(), "level data end");
}

}  // namespace

void Tr5EndingPhase(Conversion& c) {
    c.out.u16(0);  // no demo data
    c.base.setSection("demo data");
    std::uint16_t demoBytes = c.base.u16();
    c.base.skip(demoBytes);

    c.report.WriteLog("Copying TR5 sound map");
    // The game's 450 entries, or as many as the base's walk found before its sound details.
    const SectionInfo* soundMap = c.baseMap ? c.baseMap->find(section::kSoundMap) : nullptr;
    CopyBlock(c.base, c.out, soundMap ? soundMap->size : sizes::SoundMap(LevelVersion::Tr5), "sound map");
    c.report.WriteLog("Coping sound data");
    CopyCountedSection(c.base, c.out, sizes::kSoundDetail, "sound details");
    CopyCountedSection(c.base, c.out, sizes::kSampleIndex, "sample indices");
    CopyToLevelDataEnd(c);

    c.report.WriteLog("Reading samples from base level");
    c.base.setSection("sample block");
    // Walked to their end before they are taken as one block: by the base's walk, or from here
    // when that walk could not read the base.
    std::optional<std::uint64_t> leftOver;
    if (c.baseMap && c.base.absolutePos() == c.baseMap->tr5SampleStart) {
        leftOver = c.baseMap->fileSize - c.baseMap->at(section::kSampleBlock).end();
    } else {
        ByteReader walk = c.base;
        WalkSamples(walk, LevelVersion::Tr5);
        leftOver = walk.remaining();
    }
    WarnBaseLeftOver(c, *leftOver);
    auto samples = c.base.bytes(c.base.remaining());

    // The size counts the bytes after the second size word up to the sample block.
    const std::uint64_t levelDataSize = c.out.pos() - (c.tr5.levelDataSizePos + 8);
    if (levelDataSize > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         "the level data takes " + std::to_string(levelDataSize) + " bytes, beyond its 32-bit size words",
                         {kNewRole, "TR5 header", c.tr5.levelDataSizePos});
    }
    c.report.WriteLog("Writing geometry size");
    c.out.patchU32(c.tr5.levelDataSizePos, static_cast<std::uint32_t>(levelDataSize));
    c.out.patchU32(c.tr5.levelDataSizePos + 4, static_cast<std::uint32_t>(levelDataSize));
    c.report.WriteLog("Writing samples");
    c.out.bytes(samples);

    WriteNewLevel(c);
    if (c.options.optimiseTextures) {
        c.report.WriteLog("Optimizing textures");
        std::filesystem::path program =
            c.options.optimiserPath.empty() ? c.workFolder / "toptimizer.exe" : c.options.optimiserPath;
        StartTextureOptimiser(program, c.newPath);
    }
    c.report.SetProgress(100);
    c.report.SetProgress(0);
    c.report.WriteLog(CheckSummaryLine(c.check));
    c.report.WriteLog("Conversion done");
    c.report.WriteLog("Time taken: " + Elapsed(std::chrono::steady_clock::now() - c.start));
}

}  // namespace vosk
