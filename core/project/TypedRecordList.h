// SPDX-License-Identifier: MIT
// The base of the owning record lists whose items are all of one record class.
#pragma once

#include "TLS_Typ.h"

#include <memory>

// Owning lists that only name the class of their items; copies are new items of that class.
template <class T> class TypedRecordList : public TLista_Typ {
public:
    using TLista_Typ::TLista_Typ;
    // The item at an index as its class; nullptr outside the list or for an item of another class.
    T* At(int index) const { return dynamic_cast<T*>(Item(index)); }
    std::unique_ptr<TLS_Typ> CopyItem(const TLS_Typ& item) const override
    {
        std::unique_ptr<TLS_Typ> copy = NewItem();
        item.KopiujNaP(*copy);
        return copy;
    }
};

// A typed list whose new items are default-made records of its item class.
template <class T> class RecordListOf : public TypedRecordList<T> {
public:
    using TypedRecordList<T>::TypedRecordList;

protected:
    std::unique_ptr<TLS_Typ> NewItem() const override { return std::make_unique<T>(); }
};
