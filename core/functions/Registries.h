// SPDX-License-Identifier: MIT
// The process-wide registries of TPQ and TFunction objects that the unit-system switch converts (internal).
#pragma once

#include <vector>

class TPQ;
class TFunction;

namespace pqregistry {

// References in registration order; the objects add and remove themselves and are never owned here.
std::vector<TPQ*>& Values();
std::vector<TFunction*>& Functions();

// Removes every occurrence of `object` from `list`.
template <typename T> void Remove(std::vector<T*>& list, const T* object)
{
    std::erase(list, object);
}

} // namespace pqregistry
