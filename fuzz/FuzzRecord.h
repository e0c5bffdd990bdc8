// SPDX-License-Identifier: MIT
// The record the filer fuzz targets load: one field of every type code and arrays of several element codes,
// so that any stored code meets a field it converts into.
#pragma once

#include "TObj.h"

// withBinaryOnly adds the fields the XML filer cannot hold (raw block, static array).
class FuzzRecord : public TObj {
public:
    explicit FuzzRecord(bool withBinaryOnly)
    {
        AddField(&b10, ptcByte, false, "B10");
        AddField(&w11, ptcWord, false, "W11");
        AddField(&c12, ptcCardinal, true, "C12");
        AddField(&c13, ptcLongWord, false, "C13");
        AddField(&s20, ptcShortInt, false, "S20");
        AddField(&s21, ptcSmallInt, true, "S21");
        AddField(&i22, ptcInteger, false, "I22");
        AddField(&i23, ptcLongInt, false, "I23");
        AddField(&i24, ptcInt64, false, "I24");
        AddField(&f30, ptcSingle, false, "F30");
        AddField(&d31, ptcDouble, true, "D31");
        AddField(&d32, ptcDouble2, false, "D32");
        AddField(&r33, ptcReal48, false, "R33");
        AddField(&e34, ptcExtended, false, "E34");
        AddField(&t35, ptcDateTime, false, "T35");
        AddField(&s40, ptcString, false, "S40");
        AddField(&s41, ptcShortString, true, "S41");
        AddField(&c42, ptcCharBuffer, false, "C42");
        AddField(&s44, ptcWideString, false, "S44");
        AddField(&b50, ptcBoolean, false, "B50");
        AddField(&b51, ptcByteBool, false, "B51");
        AddField(&b52, ptcWordBool, true, "B52");
        AddField(&b53, ptcLongBool, false, "B53");
        AddField(&m60, ptcCurrency, false, "M60");
        AddField(&c70, ptcColor, false, "C70");
        AddField(&a10, DynArrayCode(ptcByte), false, "A10");
        AddField(&a21, DynArrayCode(ptcSmallInt), false, "A21");
        AddField(&a22, DynArrayCode(ptcInteger), false, "A22");
        AddField(&a31, DynArrayCode(ptcDouble), false, "A31");
        AddField(&a33, DynArrayCode(ptcReal48), false, "A33");
        AddField(&a35, DynArrayCode(ptcDateTime), false, "A35");
        AddField(&a40, DynArrayCode(ptcString), false, "A40");
        AddField(&a44, DynArrayCode(ptcWideString), false, "A44");
        AddField(&a50, DynArrayCode(ptcBoolean), false, "A50");
        if (withBinaryOnly) {
            AddField(&raw, RawBlockCode(7), false, "Raw");
            AddField(&stat, StaticArrayCode(ptcSmallInt), false, "Stat");
        }
    }

    uint8_t b10 = 0;
    uint16_t w11 = 0;
    uint32_t c12 = 0, c13 = 0;
    int8_t s20 = 0;
    int16_t s21 = 0;
    int32_t i22 = 0, i23 = 0;
    int64_t i24 = 0;
    float f30 = 0;
    double d31 = 0, d32 = 0;
    Real48 r33;
    Extended80 e34;
    double t35 = 0; // [days since 30 December 1899]
    QString s40, s41;
    CharBuffer c42 { 40 };
    QString s44;
    bool b50 = false;
    uint8_t b51 = 0;
    int16_t b52 = 0;
    int32_t b53 = 0;
    Currency m60;
    int32_t c70 = 0;
    DynArray a10 { ptcByte }, a21 { ptcSmallInt }, a22 { ptcInteger }, a31 { ptcDouble }, a33 { ptcReal48 },
        a35 { ptcDateTime }, a40 { ptcString }, a44 { ptcWideString }, a50 { ptcBoolean };
    RawBlock raw;
    DynArray stat { ptcSmallInt };
};
