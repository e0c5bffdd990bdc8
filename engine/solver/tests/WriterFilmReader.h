// SPDX-License-Identifier: MIT
// An independent little-endian reader for the writer tests, built from the film layout alone.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace writertest {

// Walks through a film held in memory. Every typed read goes through Unsigned and Bytes, so the
// bounds check and the advance of the position happen in one place.
class Reader {
public:
    explicit Reader(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::size_t Offset() const { return m_pos; }
    std::size_t Size() const { return m_bytes.size(); }
    // The position is not checked here; one past the end makes the next read throw.
    void SeekTo(std::size_t pos) { m_pos = pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

    std::string Bytes(std::size_t n)
    {
        // The check comes before the position moves, so a failed read leaves it unchanged.
        if (m_pos + n > m_bytes.size())
            throw std::out_of_range(
                "film ends at " + std::to_string(m_bytes.size()) + ", need " + std::to_string(m_pos + n));
        std::string out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return out;
    }
    uint64_t Unsigned(std::size_t n)
    {
        const std::string b = Bytes(n);
        uint64_t v = 0;
        // The first byte is the lowest: 0x10 0x27 gives 0x2710, or 10000. Going through uint8_t
        // prevents sign extension of bytes above 0x7F. At most 8 bytes fit.
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(b[i])) << (8 * i);
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
    int64_t I64() { return static_cast<int64_t>(Unsigned(8)); }
    float F32()
    {
        const auto bits = static_cast<uint32_t>(Unsigned(4));
        float f;
        // Copies the bit pattern unchanged, where a cast would convert the number.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64()
    {
        const uint64_t bits = Unsigned(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    // A two-byte length precedes the text; zero gives an empty string.
    std::string WordText() { return Bytes(U16()); }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};

} // namespace writertest
