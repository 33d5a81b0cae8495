/*
 * Defines each section name once, as an inline constexpr string_view, so every translation unit
 * shares one definition. StreamWalker::start takes these names: it keeps a copy as the section
 * being walked, hands it to the options' onSection, and sets it as the reader's section, so errors
 * raised while reading carry it. StreamWalker::finish stores the same text in the section's record
 * and compares it with the options' lastSection, so a caller ends a walk early by passing one of
 * these names there.
 */
#pragma once
// The stable names of level sections, as the section walker reports them and as errors name
// them. Later modules and tests look sections up by these names.

#include <string_view>

namespace vosk::section {

// Header and textures.
inline constexpr std::string_view kVersionWord = "version word";
// TR1 to TR3 read this before the raw pages, as part of the paletted textures.
inline constexpr std::string_view kPalette = "palette";
inline constexpr std::string_view kPalette16 = "16-bit palette";
inline constexpr std::string_view kPages8 = "8-bit pages";
inline constexpr std::string_view kPages16 = "16-bit pages";
inline constexpr std::string_view kPageCounts = "page counts";
inline constexpr std::string_view kChunk32 = "32-bit texture chunk";
inline constexpr std::string_view kChunk16 = "16-bit texture chunk";
inline constexpr std::string_view kChunkMisc = "misc texture chunk";
inline constexpr std::string_view kGeometryChunk = "geometry chunk";
// WalkTr5 records this section over the header flags and the two level data size words; the second
// word sets where the sample block begins.
inline constexpr std::string_view kTr5Header = "TR5 header";

// Rooms.
inline constexpr std::string_view kRoomBlock = "room block";

// Object block.
inline constexpr std::string_view kFloorData = "floor data";
// WalkObjectBlock keeps this section's record to find the mesh bytes that WalkMeshes walks when
// meshes are walked.
inline constexpr std::string_view kMeshData = "mesh data";
// Warnings from CheckMeshPointers point at this section's offset.
inline constexpr std::string_view kMeshPointers = "mesh pointers";
inline constexpr std::string_view kAnimations = "animations";
inline constexpr std::string_view kStateChanges = "state changes";
inline constexpr std::string_view kAnimDispatches = "animation dispatches";
inline constexpr std::string_view kAnimCommands = "animation commands";
inline constexpr std::string_view kMeshTrees = "mesh trees";
inline constexpr std::string_view kFrames = "frames";
inline constexpr std::string_view kMoveables = "moveables";
inline constexpr std::string_view kStaticMeshes = "static meshes";

// After the object block.
inline constexpr std::string_view kObjectTextures = "object textures";
inline constexpr std::string_view kSpriteMarker = "sprite marker";
inline constexpr std::string_view kSpriteTextures = "sprite textures";
inline constexpr std::string_view kSpriteSequences = "sprite sequences";
inline constexpr std::string_view kCameras = "cameras";
inline constexpr std::string_view kFlybyCameras = "flyby cameras";
inline constexpr std::string_view kSoundSources = "sound sources";
inline constexpr std::string_view kBoxes = "boxes";
inline constexpr std::string_view kOverlaps = "overlaps";
inline constexpr std::string_view kZones = "zones";
inline constexpr std::string_view kAnimatedTextures = "animated textures";
inline constexpr std::string_view kAnimatedTextureUv = "animated texture UV";
inline constexpr std::string_view kTextureMarker = "texture marker";
inline constexpr std::string_view kItems = "items";
inline constexpr std::string_view kAiObjects = "AI objects";
inline constexpr std::string_view kColourMap = "colour map";
inline constexpr std::string_view kCinematicFrames = "cinematic frames";
inline constexpr std::string_view kDemoData = "demo data";
inline constexpr std::string_view kSoundMap = "sound map";
inline constexpr std::string_view kSoundDetails = "sound details";
inline constexpr std::string_view kSampleIndices = "sample indices";
// Walked in the TR4 file stream, after the inflated geometry chunk, and followed by WalkTrngData.
inline constexpr std::string_view kSamples = "samples";          // TR4: sample count, then the samples
// In TR5 this section starts at the offset given by the header's second size word and takes in any
// bytes before the samples as well.
inline constexpr std::string_view kSampleBlock = "sample block";  // TR1-TR3, TR5: to the end of the file
inline constexpr std::string_view kTrngData = "TRNG data";        // TR4 built with TRNG: after the samples

}  // namespace vosk::section
