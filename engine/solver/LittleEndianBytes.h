// SPDX-License-Identifier: MIT
// A byte buffer that appends numbers little-endian, whatever the host's byte order; used by the film writers.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

// Collects numbers, raw bytes and zero padding in one growing vector. Each number is reduced to an
// unsigned bit pattern and cut into bytes by shifts, so the result does not depend on how the host
// stores it. Data() points into that vector: an append or Reserve may move it, so take the pointer
// after the last append.
class LittleEndianBytes {
public:
    void Clear() { m_bytes.clear(); }
    void Reserve(std::size_t n) { m_bytes.reserve(n); }

    template <typename T> void Append(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_floating_point_v<T>) {
            static_assert(sizeof(T) == 4 || sizeof(T) == 8);
            using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
            AppendUnsigned(std::bit_cast<Bits>(value), sizeof(T));
        } else {
            // int16_t -2 becomes 0xFFFE here and is stored as FE FF. bool does not compile,
            // because make_unsigned excludes it.
            AppendUnsigned(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), sizeof(T));
        }
    }
    void AppendSingle(double value) { Append(static_cast<float>(value)); }
    void AppendRaw(std::string_view bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void AppendZeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }

    const char* Data() const { return reinterpret_cast<const char*>(m_bytes.data()); }
    std::size_t Size() const { return m_bytes.size(); }

private:
    void AppendUnsigned(uint64_t value, std::size_t size)
    {
        uint8_t bytes[8];
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }

    std::vector<uint8_t> m_bytes;
};
