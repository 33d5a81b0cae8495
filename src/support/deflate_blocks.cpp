#include "support/deflate_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace vosk {

namespace {

[[noreturn]] void Damaged(const char* why) { throw std::runtime_error(std::string("deflate stream: ") + why); }

// Bits in stream order (least significant first). Reads past the end give zero bits; the
// walk checks at the end that it stayed inside the stream.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : p_(bytes.data()), size_(bytes.size()) {}

    // At least 56 bits in the buffer afterwards.
    void refill() {
        if (next_ + 8 <= size_) {
            std::uint64_t word;
            std::memcpy(&word, p_ + next_, 8);  // little-endian hosts only, as the level files
            buf_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        // A walk that has gone a whole refill past the end can only be lost in a damaged stream.
        if (next_ > size_ + 8) Damaged("ends before its final block");
        while (count_ <= 56) {
            const std::uint64_t byte = next_ < size_ ? p_[next_] : 0;
            buf_ |= byte << count_;
            ++next_;
            count_ += 8;
        }
    }
    std::uint64_t peek() const { return buf_; }
    void consume(unsigned n) {
        buf_ >>= n;
        count_ -= n;
    }
    std::uint32_t take(unsigned n) {  // n <= 32, with n bits buffered
        const auto v = static_cast<std::uint32_t>(buf_ & ((std::uint64_t{1} << n) - 1));
        consume(n);
        return v;
    }
    std::uint64_t bitPos() const { return next_ * 8 - count_; }
    void seekByte(std::uint64_t at) {
        next_ = at;
        buf_ = 0;
        count_ = 0;
    }

private:
    const std::uint8_t* p_;
    std::uint64_t size_;
    std::uint64_t next_ = 0;  // next byte to load
    std::uint64_t buf_ = 0;
    unsigned count_ = 0;      // valid bits in buf_
};

constexpr unsigned kTableBits = 11;
constexpr unsigned kMaxCodeBits = 15;

// Extra bits after each length symbol (257 to 285) and each distance symbol.
constexpr std::array<std::uint8_t, 288> kLitLenExtra = [] {
    std::array<std::uint8_t, 288> a{};
    constexpr std::uint8_t lengths[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int i = 0; i < 29; ++i) a[257 + i] = lengths[i];
    return a;
}();
constexpr std::array<std::uint8_t, 32> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5, 6, 6,
                                                     7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 0, 0};

// A canonical Huffman code. Codes of up to kTableBits bits are looked up in one step, each
// entry holding the symbol and the bits of the code plus the symbol's extra bits; longer codes
// (rare) are decoded a bit at a time.
class Code {
public:
    void build(const std::uint8_t* lengths, unsigned n, const std::uint8_t* extra) {
        extra_ = extra;
        count_.fill(0);
        for (unsigned s = 0; s < n; ++s) ++count_[lengths[s]];
        count_[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
            left = (left << 1) - count_[len];
            if (left < 0) Damaged("over-subscribed code");
        }
        // Symbols in code order (by length, then value), and the first code of each length
        // (RFC 1951, 3.2.2).
        std::array<std::uint16_t, kMaxCodeBits + 1> offset{}, nextCode{};
        for (unsigned len = 1, code = 0; len <= kMaxCodeBits; ++len) {
            if (len > 1) offset[len] = static_cast<std::uint16_t>(offset[len - 1] + count_[len - 1]);
            code = (code + count_[len - 1]) << 1;
            nextCode[len] = static_cast<std::uint16_t>(code);
        }
        table_.fill(0);
        for (unsigned s = 0; s < n; ++s) {
            const unsigned len = lengths[s];
            if (len == 0) continue;
            symbols_[offset[len]++] = static_cast<std::uint16_t>(s);
            const unsigned code = nextCode[len]++;
            if (len > kTableBits) continue;
            unsigned reversed = 0;
            for (unsigned i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
            const std::uint32_t entry = (s << 8) | (len + (extra ? extra[s] : 0));
            for (unsigned i = reversed; i < (1u << kTableBits); i += 1u << len) table_[i] = entry;
        }
    }

    // Consumes one code and its extra bits; returns the symbol. Needs 28 bits buffered.
    unsigned skip(BitReader& in) const {
        const std::uint32_t entry = table_[in.peek() & ((1u << kTableBits) - 1)];
        if (entry & 0xff) {
            in.consume(entry & 0xff);
            return entry >> 8;
        }
        return slow(in);
    }

private:
    unsigned slow(BitReader& in) const {
        const std::uint64_t bits = in.peek();
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int count = count_[len];
            if (code - count < first) {
                const unsigned s = symbols_[index + (code - first)];
                in.consume(len + (extra_ ? extra_[s] : 0));
                return s;
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        Damaged("invalid code");
    }

    std::array<std::uint32_t, 1u << kTableBits> table_{};
    std::array<std::uint16_t, kMaxCodeBits + 1> count_{};
    std::array<std::uint16_t, 288> symbols_{};
    const std::uint8_t* extra_ = nullptr;
};

struct Codes {
    Code litLen, dist, lengths;
};

void ReadFixedCodes(Codes& codes) {
    std::uint8_t lengths[288 + 32];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + 288, 5, 32);
    codes.litLen.build(lengths, 288, kLitLenExtra.data());
    codes.dist.build(lengths + 288, 32, kDistExtra.data());
}

void ReadDynamicCodes(BitReader& in, Codes& codes) {
    in.refill();
    const unsigned litLenCount = in.take(5) + 257, distCount = in.take(5) + 1, lengthCodes = in.take(4) + 4;
    if (litLenCount > 286 || distCount > 30) Damaged("too many codes");
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::uint8_t lengthLengths[19] = {};
    for (unsigned i = 0; i < lengthCodes; ++i) {
        in.refill();
        lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(in.take(3));
    }
    codes.lengths.build(lengthLengths, 19, nullptr);
    std::uint8_t lengths[286 + 30] = {};
    for (unsigned i = 0; i < litLenCount + distCount;) {
        in.refill();
        const unsigned s = codes.lengths.skip(in);
        if (s < 16) {
            lengths[i++] = static_cast<std::uint8_t>(s);
            continue;
        }
        unsigned repeat;
        std::uint8_t value = 0;
        if (s == 16) {
            if (i == 0) Damaged("repeat without a length");
            value = lengths[i - 1];
            repeat = 3 + in.take(2);
        } else if (s == 17) {
            repeat = 3 + in.take(3);
        } else {
            repeat = 11 + in.take(7);
        }
        if (i + repeat > litLenCount + distCount) Damaged("lengths overrun");
        std::memset(lengths + i, value, repeat);
        i += repeat;
    }
    codes.litLen.build(lengths, litLenCount, kLitLenExtra.data());
    codes.dist.build(lengths + litLenCount, distCount, kDistExtra.data());
}

// Skips the coded data of one block up to and including its end-of-block code.
void SkipCodedData(BitReader& in, const Codes& codes) {
    for (;;) {
        in.refill();  // 56 bits: a length code with extras (20) and a distance code with extras (28)
        const unsigned s = codes.litLen.skip(in);
        if (s < 256) continue;
        if (s == 256) return;
        if (s > 285) Damaged("invalid length symbol");
        if (codes.dist.skip(in) > 29) Damaged("invalid distance symbol");
    }
}

}  // namespace

FinalBlock FindFinalBlock(std::span<const std::uint8_t> stream) {
    BitReader in(stream);
    Codes codes;
    for (;;) {
        const std::uint64_t header = in.bitPos();
        in.refill();
        const bool final = in.take(1) != 0;
        const unsigned type = in.take(2);
        if (type == 0) {
            const std::uint64_t at = (in.bitPos() + 7) / 8;
            if (at + 4 > stream.size()) Damaged("stored block past the end");
            const unsigned len = stream[at] | stream[at + 1] << 8;
            const unsigned nlen = stream[at + 2] | stream[at + 3] << 8;
            if ((len ^ 0xffffu) != nlen) Damaged("stored block length mismatch");
            in.seekByte(at + 4 + len);
        } else if (type == 1 || type == 2) {
            if (type == 1) ReadFixedCodes(codes);
            else ReadDynamicCodes(in, codes);
            SkipCodedData(in, codes);
        } else {
            Damaged("reserved block type");
        }
        if (in.bitPos() > std::uint64_t{stream.size()} * 8) Damaged("ends before its final block");
        if (final) return {header, in.bitPos()};
    }
}

std::size_t EndWithoutFinalBlock(std::span<std::uint8_t> stream, std::size_t size) {
    if (stream.size() < size + kContinuationBytes) throw std::logic_error("no room to continue the deflate stream");
    const FinalBlock final = FindFinalBlock(stream.first(size));
    stream[final.headerBit / 8] &= static_cast<std::uint8_t>(~(1u << (final.headerBit % 8)));
    // The empty stored block: three zero header bits, zero bits up to the byte boundary, then
    // LEN 0 and NLEN 0xffff.
    const std::size_t endByte = final.endBit / 8;
    stream[endByte] &= static_cast<std::uint8_t>((1u << (final.endBit % 8)) - 1);
    const std::size_t aligned = (final.endBit + 3 + 7) / 8;
    for (std::size_t i = endByte + 1; i < aligned; ++i) stream[i] = 0;
    constexpr std::uint8_t kEmptyStoredBlock[4] = {0x00, 0x00, 0xff, 0xff};
    std::copy(std::begin(kEmptyStoredBlock), std::end(kEmptyStoredBlock), stream.begin() + static_cast<std::ptrdiff_t>(aligned));
    return aligned + sizeof kEmptyStoredBlock;
}

}  // namespace vosk
