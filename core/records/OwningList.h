// SPDX-License-Identifier: MIT
// An owning list of objects addressed by index: the storage of record lists, field lists and scalar lists.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Owns its items, in index order from 0. Item and Last give nullptr where there is no item.
template <class T> class OwningList {
public:
    int Count() const { return int(m_items.size()); }
    T* Item(int index) const
    {
        return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
    }
    T* Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    T& Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return *m_items.back();
    }
    // The index is clamped to 0..Count().
    T& Insert(int index, std::unique_ptr<T> item)
    {
        index = std::clamp(index, 0, Count());
        return **m_items.insert(m_items.begin() + index, std::move(item));
    }
    // Hands the item at the index over to the caller; nullptr outside the list.
    std::unique_ptr<T> Take(int index)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        std::unique_ptr<T> item = std::move(m_items[size_t(index)]);
        m_items.erase(m_items.begin() + index);
        return item;
    }
    void Clear() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
