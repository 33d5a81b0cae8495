// Sound map, sound details, sample indices and the small sample block; the animated texture
// groups; and the tail sections of TR1 to TR3 (colour map, cinematic frames, demo data).

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

// A tiny mono 8-bit PCM wave file.
std::vector<std::uint8_t> MakeWave(Rng& rng) {
    const int samples = rng.irange(32, 160);
    const int period = rng.irange(4, 24);
    ByteWriter w;
    w.text("RIFF");
    w.u32(static_cast<std::uint32_t>(36 + samples));
    w.text("WAVEfmt ");
    w.u32(16);
    w.u16(1);      // PCM
    w.u16(1);      // mono
    w.u32(11025);  // samples per second
    w.u32(11025);  // bytes per second
    w.u16(1);      // block align
    w.u16(8);      // bits per sample
    w.text("data");
    w.u32(static_cast<std::uint32_t>(samples));
    for (int i = 0; i < samples; ++i)
        w.u8(static_cast<std::uint8_t>(128 + 100 * ((i / period) % 2 == 0 ? 1 : -1) * (samples - i) / samples));
    return w.take();
}

}  // namespace

void GenerateSounds(Level& level, const GenOptions& o, Rng rng) {
    const LevelVersion v = level.version;
    const int samples = std::max(0, o.samples);
    const int details = std::max(1, samples);
    ByteWriter d;
    for (int i = 0; i < details; ++i) {
        d.u16(static_cast<std::uint16_t>(samples > 0 ? i % samples : 0));  // sample index
        d.u16(static_cast<std::uint16_t>(rng.irange(0x4000, 0x7FFF)));   // volume
        d.u16(static_cast<std::uint16_t>(rng.irange(0, 0x7FFF)));        // range / chance
        d.u16(static_cast<std::uint16_t>(0x0100 * rng.irange(0, 3)));    // characteristics: samples and loop
    }
    level.soundDetails = d.take();

    // Most slots unused (-1); every few a sound detail. Never two used slots side by side, so
    // that the map reads to its end by the rule TRNG-sized maps are read by.
    const bool longMap = o.soundMapEntries > 0 && (v == LevelVersion::Tr4 || v == LevelVersion::Tr5);
    level.soundMap.assign(longMap ? static_cast<std::size_t>(o.soundMapEntries) : sizes::SoundMap(v) / 2, -1);
    for (std::size_t i = 0; i < level.soundMap.size(); i += static_cast<std::size_t>(rng.irange(3, 12)))
        level.soundMap[i] = static_cast<std::int16_t>(rng.irange(0, details - 1));

    std::vector<std::vector<std::uint8_t>> waves;
    for (int i = 0; i < samples; ++i) waves.push_back(MakeWave(rng));
    level.sampleIndices.clear();
    level.sampleCount = 0;
    ByteWriter s;
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: {  // the sample bytes, then byte offsets of each sample
            std::size_t total = 0;
            for (const auto& w : waves) total += w.size();
            s.u32(static_cast<std::uint32_t>(total));
            std::vector<std::uint32_t> offsets;
            for (const auto& w : waves) {
                offsets.push_back(static_cast<std::uint32_t>(s.pos() - 4));
                s.bytes(w);
            }
            s.u32(static_cast<std::uint32_t>(offsets.size()));
            for (auto off : offsets) s.u32(off);
            break;
        }
        case LevelVersion::Tr2:
        case LevelVersion::Tr3:  // the samples themselves live outside the level: only indices
            s.u32(static_cast<std::uint32_t>(samples));
            for (int i = 0; i < samples; ++i) s.u32(static_cast<std::uint32_t>(i));
            break;
        case LevelVersion::Tr4:
        case LevelVersion::Tr5:  // each sample: two sizes and a wave file
            for (int i = 0; i < samples; ++i) level.sampleIndices.push_back(static_cast<std::uint32_t>(i));
            if (v == LevelVersion::Tr4)
                level.sampleCount = static_cast<std::uint32_t>(samples);
            else
                s.u32(static_cast<std::uint32_t>(samples));
            for (const auto& w : waves) {
                s.u32(static_cast<std::uint32_t>(w.size()));
                s.u32(static_cast<std::uint32_t>(w.size()));
                s.bytes(w);
            }
            break;
    }
    level.samples = s.take();

    // The block TRNG appends: "NG" and its data, then "NGLE" and the block's whole size.
    level.trngData.clear();
    if (o.trngDataBytes > 0 && v == LevelVersion::Tr4) {
        if (o.trngDataBytes < 10) throw std::invalid_argument("levelgen: a TRNG block takes at least 10 bytes");
        ByteWriter t;
        t.text("NG");
        for (int i = 10; i < o.trngDataBytes; ++i) t.u8(static_cast<std::uint8_t>(rng.irange(0, 255)));
        t.text("NGLE");
        t.u32(static_cast<std::uint32_t>(o.trngDataBytes));
        level.trngData = t.take();
    }
}

void GenerateAnimatedTextures(Level& level, Rng rng) {
    // Word 0: the number of groups; each group: its size minus one, then its texture numbers.
    level.animatedTextures.clear();
    const int textures = static_cast<int>(level.objectTextures.size());
    if (textures < 2) return;
    const int groups = std::min(3, textures / 2);
    level.animatedTextures.push_back(static_cast<std::uint16_t>(groups));
    for (int g = 0; g < groups; ++g) {
        const int n = rng.irange(2, std::min(4, textures));
        level.animatedTextures.push_back(static_cast<std::uint16_t>(n - 1));
        const int first = rng.irange(0, textures - n);
        for (int k = 0; k < n; ++k) level.animatedTextures.push_back(static_cast<std::uint16_t>(first + k));
    }
    level.animatedTextureUv = static_cast<std::uint8_t>(rng.irange(1, 255));
    level.textureMarkerByte = level.animatedTextureUv;
}

void GenerateClassicTail(Level& level, Rng rng) {
    level.demoData.clear();
    const int demo = rng.irange(2, 8);
    for (int i = 0; i < demo; ++i) level.demoData.push_back(static_cast<std::uint8_t>(rng.irange(0, 255)));
    level.colourMap.clear();
    level.cinematicFrames.clear();
    if (sizes::IsTr4Family(level.version)) return;

    // 32 shade levels, each mapping a palette index to a darker one of the 3-3-2 palette.
    level.colourMap.resize(sizes::kColourMap);
    for (int shade = 0; shade < 32; ++shade)
        for (int i = 0; i < 256; ++i) {
            const int keep = 31 - shade;
            const int r = ((i >> 5) & 7) * keep / 31, g = ((i >> 2) & 7) * keep / 31, b = (i & 3) * keep / 31;
            level.colourMap[static_cast<std::size_t>(shade * 256 + i)] = static_cast<std::uint8_t>((r << 5) | (g << 2) | b);
        }
    ByteWriter f;
    const int frames = rng.irange(1, 3);
    for (int i = 0; i < frames; ++i) {
        for (int w = 0; w < 6; ++w) f.i16(static_cast<std::int16_t>(rng.irange(-2048, 2048)));
        f.u16(static_cast<std::uint16_t>(0x3000));  // view word
        f.u16(0);
    }
    level.cinematicFrames = f.take();
}

}  // namespace vosk::gen::detail
