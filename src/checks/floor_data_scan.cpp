#include "checks/floor_data_scan.h"

#include <vector>

namespace vosk {

namespace {

constexpr std::uint16_t kEndBit = 0x8000;

class ChainReader {
public:
    ChainReader(std::span<const std::uint16_t> words, std::vector<bool>& read, const PlacedSector& sector,
                FloorDataScan& out)
        : words_(words), read_(read), sector_(sector), out_(out) {}

    void read(std::uint32_t at) {
        pos_ = at;
        while (pos_ < words_.size()) {
            // From a function word read before on, the entry goes on as it did then: reading each
            // once keeps a damaged level with many long entries from taking quadratic time.
            if (read_[pos_]) return;
            read_[pos_] = true;
            const std::uint32_t here = pos_;
            const std::uint16_t word = words_[pos_++];
            const auto function = static_cast<std::uint16_t>(word & 0x1F);
            out_.functions.push_back(use(function, 0, here));
            if (!readOperands(function, static_cast<std::uint16_t>((word >> 8) & 0x7F), here)) return;
            if (word & kEndBit) return;
        }
        out_.brokenChains.push_back(use(0, 0, pos_));
    }

private:
    FloorDataUse use(std::uint16_t value, std::uint16_t parameter, std::uint32_t word) const {
        return {value, parameter, word, sector_};
    }

    // False when the chain cannot be followed any further.
    bool readOperands(std::uint16_t function, std::uint16_t subfunction, std::uint32_t at) {
        switch (function) {
            case fd::kPortal:
            case fd::kFloorSlant:
            case fd::kCeilingSlant: return skip(1, at);
            case fd::kTrigger: return readTrigger(subfunction, at);
            case fd::kKill:
            case fd::kClimb:
            case fd::kMonkey:
            case fd::kTriggerTriggerer:
            case fd::kBeetle: return true;
            default:
                if (function >= fd::kFirstTriangle && function <= fd::kLastTriangle) return skip(1, at);
                out_.brokenChains.push_back(use(function, 0, at));
                return false;
        }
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
            const auto action = static_cast<std::uint16_t>((word >> 10) & 0x1F);
            out_.actions.push_back(use(action, static_cast<std::uint16_t>(word & 0x3FF), here));
            // Cameras and flyby sequences carry one more word, which holds the continue bit.
            if (action == fd::kActionCamera || action == fd::kActionFlyby) {
                if (!skip(1, here)) return false;
                word = words_[pos_ - 1];
            }
            if (word & kEndBit) return true;
        }
    }

    std::span<const std::uint16_t> words_;
    std::vector<bool>& read_;  // function words already read, by any entry
    const PlacedSector& sector_;
    FloorDataScan& out_;
    std::uint32_t pos_ = 0;
};

}  // namespace

FloorDataScan ScanFloorData(std::span<const std::uint16_t> floorData, std::span<const PlacedSector> sectors) {
    FloorDataScan scan;
    std::vector<bool> read(floorData.size());
    for (const PlacedSector& sector : sectors) {
        if (sector.sector.FloorDataIndex == 0) continue;
        ChainReader(floorData, read, sector, scan).read(sector.sector.FloorDataIndex);
    }
    return scan;
}

}  // namespace vosk
