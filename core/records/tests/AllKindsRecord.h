// SPDX-License-Identifier: MIT
// Test record holding one field of every type code, with a helper that fills it with distinct values.
#pragma once

#include "TObj.h"

#include <cmath>

// withBinaryOnly adds the fields the XML filer cannot hold (raw block, static array).
class AllKindsRecord : public TObj {
public:
    // AddField is given the address of a member of this object, so the type code of an entry has
    // to fit the C++ type behind that address: ptcCardinal goes with a uint32_t, ptcSmallInt with
    // an int16_t. The third argument decides whether the XML filer stores the field as an
    // attribute (true) or as a child element (false).
    explicit AllKindsRecord(bool withBinaryOnly = false)
    {
        AddField(&b10, ptcByte, false, "B10");
        AddField(&w11, ptcWord, false, "W11");
        AddField(&c12, ptcCardinal, false, "C12");
        AddField(&c13, ptcLongWord, true, "C13");
        AddField(&s20, ptcShortInt, false, "S20");
        AddField(&s21, ptcSmallInt, false, "S21");
        AddField(&i22, ptcInteger, true, "I22");
        AddField(&i23, ptcLongInt, false, "I23");
        AddField(&i24, ptcInt64, false, "I24");
        AddField(&f30, ptcSingle, false, "F30");
        AddField(&d31, ptcDouble, false, "D31");
        AddField(&d32, ptcDouble2, true, "D32");
        AddField(&r33, ptcReal48, false, "R33");
        AddField(&e34, ptcExtended, false, "E34");
        AddField(&t35, ptcDateTime, false, "T35");
        AddField(&s40, ptcString, false, "S40");
        AddField(&s41, ptcShortString, true, "S41");
        AddField(&c42, ptcCharBuffer, false, "C42");
        AddField(&s44, ptcWideString, false, "S44");
        AddField(&b50, ptcBoolean, false, "B50");
        AddField(&b51, ptcByteBool, true, "B51");
        AddField(&b52, ptcWordBool, false, "B52");
        AddField(&b53, ptcLongBool, false, "B53");
        AddField(&m60, ptcCurrency, false, "M60");
        AddField(&c70, ptcColor, true, "C70");
        AddField(&ai, DynArrayCode(ptcInteger), false, "AI");
        AddField(&ad, DynArrayCode(ptcDateTime), false, "AD");
        AddField(&as, DynArrayCode(ptcString), false, "AS");
        // These two entries come last, so the first 28 fields keep their positions in both
        // variants of the record.
        if (withBinaryOnly) {
            AddField(&raw, RawBlockCode(5), false, "Raw");
            AddField(&stat, StaticArrayCode(ptcSmallInt), false, "Stat");
        }
    }

    // The plain members start at zero or false and get other values here, so a field that a load
    // passes over shows up as different. Some values would also change under a wrong width or
    // sign: 65000 is above 32767, and 4000000000 is above 2147483647.
    void Fill()
    {
        b10 = 200;
        w11 = 65000;
        c12 = 4000000000u;
        c13 = 7;
        s20 = -100;
        s21 = -30000;
        i22 = -2000000000;
        i23 = 123456;
        i24 = -9000000000000000000LL;
        f30 = 0.1f;
        d31 = 1.0 / 3.0;
        d32 = -2.5e-300;
        r33 = Real48::FromDouble(1234.5678);
        // The next double after 1.0 is 1 + 2^-52, which differs from 1 only in the lowest mantissa
        // bit. A conversion that loses that bit, or text with fewer than 17 significant digits,
        // reads back as 1.
        e34 = Extended80::FromDouble(std::nextafter(1.0, 2.0));
        t35 = DateTimeFromParts(2007, 3, 1, 14, 5, 9);
        s40 = QStringLiteral("text with <markup> & \"quotes\"\r\nsecond line");
        s41 = QStringLiteral("short \u00e4\u00f6\u00fc");
        c42.SetText(QStringLiteral("buffer"));
        s44 = QStringLiteral("wide \u4e2d\u6587");
        b50 = true;
        b51 = 255;
        b52 = -1;
        b53 = -1;
        m60.value = -123456789;
        c70 = 0xFF8000;
        ai.Append<int32_t>(1);
        ai.Append<int32_t>(-2);
        ai.Append<int32_t>(3);
        ad.Append<double>(DateTimeFromParts(2020, 1, 2, 3, 4, 5));
        as.Append<QString>(QStringLiteral("a"));
        as.Append<QString>(QStringLiteral("it's"));
        // A null text still counts as an item: the array holds three texts, and a stored form that
        // dropped the last one would come back with two.
        as.Append<QString>(QString());
        // The five bytes match the length given in RawBlockCode(5).
        raw.bytes = { 1, 2, 3, 4, 5 };
        stat.Resize(2);
        stat.SetItem<int16_t>(0, -7);
        stat.SetItem<int16_t>(1, 9);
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
    CharBuffer c42 { 20 };
    QString s44;
    bool b50 = false;
    uint8_t b51 = 0;
    int16_t b52 = 0;
    int32_t b53 = 0;
    Currency m60;
    int32_t c70 = 0;
    DynArray ai { ptcInteger }, ad { ptcDateTime }, as { ptcString };
    RawBlock raw;
    DynArray stat { ptcSmallInt };
};
