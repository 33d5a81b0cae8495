#include "checks/floor_data_scan.h"

#include <vector>

namespace vosk {

namespace {

class ChainReader {
public:
    ChainReader(LevelVersion game, std::span<const std::uint16_t> words, std::vector<bool>& read,
                const PlacedSector& sector, FloorDataScan& out)
        : game_(game), words_(words), read_(read), sector_(sector), out_(out) {}

    void read(std::uint32_t at) {
        pos_ = at;
        while (pos_ < words_.size()) {
            // From a function word read before on, the entry goes on as it did then: reading each
            // once keeps a damaged level with many long entries from taking quadratic time.
            if (read_[pos_]) return;
            read_[pos_] = true;
            const std::uint32_t here = pos_;
            const std::uint16_t word = words_[pos_++];
            const std::uint16_t function = fd::FunctionOf(word);
            out_.functions.push_back(use(function, 0, here));
            if (!readOperands(function, fd::TriggerTypeOf(word), here)) return;
            if (word & fd::kEndBit) return;
        }
        out_.brokenChains.push_back(use(0, 0, pos_));
    }

private:
    FloorDataUse use(std::uint16_t value, std::uint16_t parameter, std::uint32_t word) const {
        return {value, parameter, word, sector_};
    }

    // False when the chain cannot be followed any further.
    bool readOperands(std::uint16_t function, std::uint16_t subfunction, std::uint32_t at) {
        if (function == fd::kTrigger) return readTrigger(subfunction, at);
        if (KnowsFloorFunction(LevelVersion::Tr4, function)) return skip(FunctionOperandWords(function), at);
        out_.brokenChains.push_back(use(function, 0, at));
        return false;
    }

    bool skip(std::uint32_t n, std::uint32_t at) {
        if (words_.size() - pos_ < n) {
            out_.brokenChains.push_back(use(0, 0, at));
            return false;
        }
        pos_ += n;
        return true;
    }

    bool readTrigger(std::uint16_t type, std::uint32_t at) {
        out_.triggerTypes.push_back(use(type, 0, at));
        if (!skip(1, at)) return false;  // timer and mask
        while (true) {
            if (pos_ >= words_.size()) return skip(1, at);
            const std::uint32_t here = pos_;
            std::uint16_t word = words_[pos_++];
            const std::uint16_t action = fd::ActionOf(word);
            out_.actions.push_back(use(action, static_cast<std::uint16_t>(word & fd::kValueMask), here));
            // Cameras and flyby sequences carry one more word, which holds the continue bit.
            if (KnowsTriggerAction(game_, action) && ActionWords(action) == 2) {
                if (!skip(1, here)) return false;
                word = words_[pos_ - 1];
            }
            if (word & fd::kEndBit) return true;
        }
    }

    LevelVersion game_;
    std::span<const std::uint16_t> words_;
    std::vector<bool>& read_;  // function words already read, by any entry
    const PlacedSector& sector_;
    FloorDataScan& out_;
    std::uint32_t pos_ = 0;
};

}  // namespace

FloorDataScan ScanFloorData(LevelVersion game, std::span<const std::uint16_t> floorData,
                            std::span<const PlacedSector> sectors) {
    FloorDataScan scan;
    std::vector<bool> read(floorData.size());
    for (const PlacedSector& sector : sectors) {
        if (sector.sector.FloorDataIndex == 0) continue;
        ChainReader(game, floorData, read, sector, scan).read(sector.sector.FloorDataIndex);
    }
    return scan;
}

}  // namespace vosk
