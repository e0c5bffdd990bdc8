// SPDX-License-Identifier: MIT
// Parser of the older film file's parameter block behind the C interface of libTarmiel.so.
#include "Tarmiel.h"

#include <cstring>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace {

// Block layout (little-endian): Int32 item count 50; items 0 and 1 texts (Word length, bytes); 2..9 switch
// bytes; 10..24 texts; 25..27 Words; 28..40 Doubles; 41, 42 Words; 43, 44 texts; 45..49 Words; Int32 layer
// count, per layer Int32 (kind), text name, Double thickness [cm], Word element count; then one Double
// centre [cm] per element (item 27 elements).
constexpr int32_t ItemCount = 50;

struct Layer {
    std::string name;
    double thickness = 0.0;
    int32_t elementCount = 0;
};

struct Block {
    std::vector<std::variant<std::string, double, int32_t>> items;
    std::vector<Layer> layers;
    std::vector<double> centres;
};

class Cursor {
public:
    Cursor(const uint8_t* data, int64_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool Take(int64_t count, const uint8_t*& at)
    {
        if (count < 0 || count > m_size - m_position)
            return false;
        at = m_data + m_position;
        m_position += count;
        return true;
    }
    template <typename T> bool Value(T& value)
    {
        const uint8_t* at = nullptr;
        if (!Take(sizeof(T), at))
            return false;
        using U = std::conditional_t<sizeof(T) == 8, uint64_t,
            std::conditional_t<sizeof(T) == 4, uint32_t,
                std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        U bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(at[i]) << (8 * i);
        std::memcpy(&value, &bits, sizeof(T));
        return true;
    }
    bool Text(std::string& text)
    {
        uint16_t length = 0;
        const uint8_t* at = nullptr;
        if (!Value(length) || !Take(length, at))
            return false;
        text.assign(reinterpret_cast<const char*>(at), length);
        return true;
    }
    int64_t Remaining() const { return m_size - m_position; }

private:
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_position = 0;
};

bool IsText(int32_t item)
{
    return item <= 1 || (item >= 10 && item <= 24) || item == 43 || item == 44;
}

bool Parse(const uint8_t* data, int64_t size, Block& block)
{
    if (!data || size <= 0)
        return false;
    Cursor in(data, size);
    int32_t count = 0;
    if (!in.Value(count) || count != ItemCount)
        return false;
    for (int32_t item = 0; item < ItemCount; ++item) {
        if (IsText(item)) {
            std::string text;
            if (!in.Text(text))
                return false;
            block.items.emplace_back(std::move(text));
        } else if (item >= 2 && item <= 9) {
            uint8_t b = 0;
            if (!in.Value(b))
                return false;
            block.items.emplace_back(static_cast<int32_t>(b));
        } else if (item >= 28 && item <= 40) {
            double d = 0.0;
            if (!in.Value(d))
                return false;
            block.items.emplace_back(d);
        } else {
            uint16_t w = 0;
            if (!in.Value(w))
                return false;
            block.items.emplace_back(static_cast<int32_t>(w));
        }
    }
    int32_t layerCount = 0;
    // Each layer takes at least 16 bytes: a count beyond the rest of the block is a damaged block.
    if (!in.Value(layerCount) || layerCount < 0 || layerCount > in.Remaining() / 16)
        return false;
    block.layers.resize(static_cast<std::size_t>(layerCount));
    for (Layer& layer : block.layers) {
        int32_t kind = 0;
        uint16_t elements = 0;
        if (!in.Value(kind) || !in.Text(layer.name) || !in.Value(layer.thickness) || !in.Value(elements))
            return false;
        layer.elementCount = elements;
    }
    const int32_t elementCount = std::get<int32_t>(block.items[27]);
    if (elementCount > in.Remaining() / 8)
        return false;
    block.centres.resize(static_cast<std::size_t>(elementCount));
    for (double& c : block.centres)
        if (!in.Value(c))
            return false;
    return true;
}

std::mutex g_mutex;
Block g_block;
bool g_loaded = false;

void CopyText(const std::string& text, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferSize) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

extern "C" {

int32_t TrmLoad(const uint8_t* data, int64_t size)
{
    try {
        Block block;
        const bool ok = Parse(data, size, block);
        std::lock_guard lock(g_mutex);
        g_loaded = ok;
        g_block = ok ? std::move(block) : Block {};
        return ok ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t TrmGetStr(int32_t item, char* buffer, int32_t bufferSize)
{
    try {
        std::lock_guard lock(g_mutex);
        if (!g_loaded || item < 0 || item >= ItemCount)
            return -1;
        const auto* text = std::get_if<std::string>(&g_block.items[static_cast<std::size_t>(item)]);
        if (!text)
            return -1;
        CopyText(*text, buffer, bufferSize);
        return static_cast<int32_t>(text->size());
    } catch (...) {
        return -1;
    }
}

int32_t TrmGetDouble(int32_t item, double* value)
{
    try {
        std::lock_guard lock(g_mutex);
        if (!g_loaded || !value || item < 0 || item >= ItemCount)
            return 0;
        const auto& v = g_block.items[static_cast<std::size_t>(item)];
        if (const auto* d = std::get_if<double>(&v))
            *value = *d;
        else if (const auto* i = std::get_if<int32_t>(&v))
            *value = *i;
        else
            return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t TrmGetInt(int32_t item, int32_t* value)
{
    try {
        std::lock_guard lock(g_mutex);
        if (!g_loaded || !value || item < 0 || item >= ItemCount)
            return 0;
        const auto* i = std::get_if<int32_t>(&g_block.items[static_cast<std::size_t>(item)]);
        if (!i)
            return 0;
        *value = *i;
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t TrmSetXCenterVector(double* centres, int32_t capacity)
{
    try {
        std::lock_guard lock(g_mutex);
        if (!g_loaded)
            return 0;
        const auto n = static_cast<int32_t>(g_block.centres.size());
        if (centres && capacity > 0 && n > 0)
            std::memcpy(centres, g_block.centres.data(), sizeof(double) * std::min(n, capacity));
        return n;
    } catch (...) {
        return 0;
    }
}

int32_t TrmGetLayerCount(void)
{
    try {
        std::lock_guard lock(g_mutex);
        return g_loaded ? static_cast<int32_t>(g_block.layers.size()) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t TrmGetLayer(int32_t index, char* name, int32_t nameSize, double* thickness, int32_t* elementCount,
    double* density, int32_t* colour)
{
    try {
        std::lock_guard lock(g_mutex);
        if (!g_loaded || index < 0 || static_cast<std::size_t>(index) >= g_block.layers.size())
            return 0;
        const Layer& layer = g_block.layers[static_cast<std::size_t>(index)];
        CopyText(layer.name, name, nameSize);
        if (thickness)
            *thickness = layer.thickness;
        if (elementCount)
            *elementCount = layer.elementCount;
        if (density)
            *density = 0.0;
        if (colour)
            *colour = 0xC0C0C0;
        return 1;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
