// SPDX-License-Identifier: MIT
// Typed records (fields addressed by index) and owning record lists, with their persistence.
#pragma once

#include "OwningList.h"
#include "TDocFile.h"
#include "TObj.h"
#include "TPTFiler.h"

#include <QIODevice>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Kinds of typed fields.
enum TLSOKind : uint8_t {
    lkText = 0, // text of at most the declared size
    lkBoolean = 1, // Boolean byte
    lkSmallInt = 2, // signed 16-bit
    lkLongInt = 3, // signed 32-bit
    lkReal48 = 4, // six-byte real
    lkExtended = 5, // 80-bit extended
    lkSingle = 6, // 32-bit float
    lkDouble = 7, // 64-bit float
    lkPointer = 8, // pointer-size value: kept in memory, never saved through a filer
    lkDateTime = 9, // days since 30 December 1899
};

// One typed field of a record: kind, value, name. Its field table holds the value (none for kind 8).
class TLSO_Typ : public TObj {
public:
    TLSO_Typ(TLSOKind kind, int size, bool attribute, const QString& name);

    TLSOKind Kind() const { return m_kind; }
    int Size() const { return m_size; } // declared size of a text (characters), else the value width
    const QString& Name() const { return m_name; }
    bool Attribute() const { return m_attribute; }
    // The value and the type code it is stored with (kind 8: 32-bit integer code 23).
    TPTTarget Target();
    uint16_t TypeCode() const;
    static uint16_t TypeCodeOf(TLSOKind kind);

    // Through the current filer (kind 8 writes and reads nothing).
    void Save();
    void Load();
    // Older block layout: the value bytes of the kind, a text as 16-bit length and characters.
    void ReadFromFile(QIODevice& file);
    void ReadFromDocFile(TDocFile& source);
    void WriteToFile(QIODevice& file);

private:
    void ReadLegacy(const std::function<QByteArray(int64_t)>& read);

    TLSOKind m_kind;
    int m_size;
    bool m_attribute;
    QString m_name;
    std::variant<CharBuffer, bool, int16_t, int32_t, Real48, Extended80, float, double> m_value;
};

// The owning list of a record's typed fields, in index order.
class TListaLSO_Typ {
public:
    int Count() const { return m_items.Count(); }
    TLSO_Typ* Item(int index) const { return m_items.Item(index); }
    TLSO_Typ& Add(std::unique_ptr<TLSO_Typ> field) { return m_items.Add(std::move(field)); }
    void ClearItems() { m_items.Clear(); }
    void Save();
    void Load(TDocFile& source); // 32-bit count, then the fields in the older layout
    void ReadFromFile(QIODevice& file); // the same from a binary file
    void WriteToFile(QIODevice& file);

private:
    void CheckLegacyCount(int32_t count, int64_t remaining, const QString& where) const;
    OwningList<TLSO_Typ> m_items;
};

class TLista_Typ;
class TLS_Typ;

// A quantity that a record keeps out of its field list (field name beginning with "."): its number
// within the record, the index of its text field and its quantity id (for the unit text).
struct RecordQuantity {
    int32_t number;
    int fieldIndex;
    int32_t quantityId;
};

// What the record base does with a child that a record declares (TLS_Typ::AddChild); uses combine.
enum RecordChildUse : unsigned {
    kChildSaved = 1, // saved and loaded through the filer (a child named with "." is never written)
    kChildInBlocks = 2, // in the older block layout and in a compound-file stream
    kChildCompared = 4, // part of IsEqual
    kChildCopied = 8, // part of KopiujNaP
    // Through the XML filer a named child record whose section is missing keeps its values (the base
    // would otherwise read its fields from the parent's section).
    kChildKeptWhenAbsent = 16,
    kChildEverywhere = kChildSaved | kChildInBlocks | kChildCompared | kChildCopied,
};

// One child record or child list of a record, with its uses.
struct RecordChild {
    TLS_Typ* record = nullptr; // one of the two is set
    TLista_Typ* list = nullptr;
    unsigned uses = kChildEverywhere;
    // In the older block layout and the compound file: whether the stored block holds the child, asked
    // when its turn comes (the fields are read by then). Unset: always. A child not held stays as it is.
    std::function<bool()> inBlocks;
};

// A named record whose data are typed fields addressed by their index (the order the constructor added
// them, from 0), and the child records and lists it declares once in its constructor (AddChild): the
// base saves, loads, reads, writes, compares and copies them in the order declared. Base of every project
// record; not copyable (KopiujNaP copies).
class TLS_Typ : public TObj {
public:
    explicit TLS_Typ(const QString& name);

    TLSO_Typ& AddTypedField(TLSOKind kind, int size, bool attribute, const QString& name);
    TLSO_Typ& AddUnnamedTypedField(TLSOKind kind, int size);
    int FieldCount() const { return m_fields.Count(); }
    // The field at an index; nullptr outside the list.
    TLSO_Typ* FieldData(int index) const { return m_fields.Item(index); }
    TListaLSO_Typ& Fields() { return m_fields; }
    const QString& Name() const { return m_name; }
    bool Named() const { return m_named; }

    // Setters do nothing for an index outside the list; a value that does not fit the field's kind is
    // converted (a text that is no number leaves a numeric field unchanged).
    void SetString(int index, const QString& text); // cut to the declared size
    void SetBoolean(int index, bool value);
    void SetSmallInt(int index, int16_t value);
    void SetLongInt(int index, int32_t value);
    void SetReal48(int index, double value); // narrowed to the six-byte real
    void SetExtended(int index, long double value);
    void SetSingle(int index, float value);
    void SetDouble(int index, double value);
    // Getters give the empty text or 0 for an index outside the list.
    virtual QString GetString(int index) const;
    bool GetBoolean(int index) const;
    int16_t GetSmallInt(int index) const;
    int32_t GetLongInt(int index) const;
    double GetReal48(int index) const;
    long double GetExtended(int index) const;
    float GetSingle(int index) const;
    double GetDouble(int index) const;

    // Converts the quantity `quantityId` held in field `index` from the other unit system into the
    // current one: six-byte real and 64-bit float fields by value (a six-byte value beyond its range
    // becomes the largest one), text fields as number texts within their declared size
    // (ConvertNumberText; a text that is no number stays). False for an index outside the list, a field
    // of another kind, or a text left unchanged. A field that still holds what the last conversion wrote
    // into it gets back what it held before, so that a switch and the switch back keep the value typed to
    // all its digits, whatever the other system's text could hold of it.
    bool ConvertFieldUnits(int index, int32_t quantityId, int32_t decimals);
    // As ConvertFieldUnits for a text field whose text the caller converts (nothing: the text stays).
    bool ConvertFieldText(
        int index, int32_t quantityId, const std::function<std::optional<QString>(const QString&)>& convert);
    // The text a text field held in the other unit system when the last switch wrote its present text, as
    // long as the field holds that text: what a switch back gives again. Nothing otherwise. A record saved
    // through the XML filer keeps it beside the field's value, and loading gives it back to the field, so
    // that a value typed in one system and saved in the other comes back as typed.
    std::optional<SwitchedFromText> TextSwitchedFrom(int index) const;
    // Takes such a text for a text field whose present text a switch made of it (as read from a file): the
    // next switch into its system gives it back, while the field's text stays as it is now. Nothing drops
    // what the field had.
    void SetTextSwitchedFrom(int index, const std::optional<SwitchedFromText>& text);

    // Older block layout: the fields, then the children held in it.
    virtual void WriteToFile(QIODevice& file);
    virtual void ReadFromFile(QIODevice& file);
    // Through the current filer: a section with the record's name (none for an unnamed record; a name
    // beginning with "." is not saved).
    virtual void Save();
    // With a source: from the current stream of the compound file; else through the current filer.
    virtual void Load(TDocFile* source = nullptr);
    virtual void AfterDocWrite(TObj* object) { }
    // Index -1 names the record's storage; other indexes their field's stream. False: no name.
    virtual bool GetDocFieldInfo(int index, QString& streamName, int& width, int& decimals) const;
    // Same number of fields, kinds and values (floats within 1e-8; names are not compared), and the
    // compared children equal to the other record's children at the same places.
    virtual bool IsEqual(const TLS_Typ& other) const;
    virtual void NodeAction(int actionCode) { }
    // Rebuilds the destination's fields as copies of this record's fields and copies the copied children
    // into the destination's children at the same places.
    virtual void KopiujNaP(TLS_Typ& destination) const;
    // Within the record's section after its fields: the record quantities (as scalars), then the saved
    // children. A record that writes more overrides and calls these.
    virtual void SaveChildren();
    // The same for loading; from a compound file the children held in it.
    virtual void LoadChildren(TDocFile* source);

protected:
    // Declares a child (a member of the record that lives as long as it); the order of the calls is the
    // stored order.
    void AddChild(TLS_Typ& child, unsigned uses = kChildEverywhere, std::function<bool()> inBlocks = {});
    void AddChild(TLista_Typ& child, unsigned uses = kChildEverywhere, std::function<bool()> inBlocks = {});
    // The quantities the record keeps out of its field list, saved as scalars before the children; none
    // by default.
    virtual std::vector<RecordQuantity> Quantities() const { return {}; }

private:
    template <class T> void SetValue(int index, uint16_t code, T value);
    template <class T> T GetValue(int index, uint16_t code) const;
    // ConvertFieldUnits without what the last switch left.
    bool ConvertFieldValue(int index, int32_t quantityId, int32_t decimals);

    // The other record's child at the same place when it is of the same kind and name; else nullptr.
    static const RecordChild* Counterpart(const RecordChild& mine, const TLS_Typ& other, size_t index);

    // What the last unit switch made of a field (by index): the quantity (kAnyQuantity for one read from a
    // file, which names none), the system converted from, the value before and what was written (texts of
    // a text field, else numbers).
    static constexpr int32_t kAnyQuantity = std::numeric_limits<int32_t>::min();
    struct SwitchedField {
        int32_t quantityId = -1;
        int32_t fromSystem = 0;
        QString before;
        QString after;
        double beforeNumber = 0.0;
        double afterNumber = 0.0;
    };
    // The field's number (six-byte real or 64-bit float).
    double NumberOf(int index) const;

    TListaLSO_Typ m_fields;
    std::map<int, SwitchedField> m_switched;
    QString m_name;
    bool m_named;
    std::vector<RecordChild> m_children;
};

// Owning list of records with a list name and an item name ("Layers"/"Layer").
class TLista_Typ {
public:
    TLista_Typ(const QString& listName, const QString& itemName);
    virtual ~TLista_Typ() = default;
    TLista_Typ(const TLista_Typ&) = delete;
    TLista_Typ& operator=(const TLista_Typ&) = delete;

    const QString& ListName() const { return m_listName; }
    const QString& ItemName() const { return m_itemName; }
    int Count() const { return m_items.Count(); }
    TLS_Typ* Item(int index) const { return m_items.Item(index); } // nullptr outside the list
    TLS_Typ& Add(std::unique_ptr<TLS_Typ> item) { return m_items.Add(std::move(item)); }
    TLS_Typ& Insert(int index, std::unique_ptr<TLS_Typ> item)
    {
        return m_items.Insert(index, std::move(item));
    }
    std::unique_ptr<TLS_Typ> Take(int index) { return m_items.Take(index); }
    void Delete(int index) { m_items.Take(index); }
    TLS_Typ* LastItem() const { return m_items.Last(); }
    void ClearItems() { m_items.Clear(); }
    // Loading refuses a file whose list holds more items: a bound far above any real project, so that a
    // small hostile file cannot make the program build records until memory runs out.
    int MaxItems() const { return m_maxItems; }
    void SetMaxItems(int maxItems) { m_maxItems = maxItems; }

    void Save();
    void WriteToFile(QIODevice& file);
    virtual void ReadFromFile(QIODevice& file);
    virtual void ReadFromDocFile(TDocFile& source);
    // Empties the list, then reads it from the compound file (source) or the current filer. Items come
    // in the order of their "Index"; the list holds only the items found.
    virtual void Load(TDocFile* source = nullptr);
    virtual void WriteItemToFile(QIODevice& file, TLS_Typ& item) { item.WriteToFile(file); }
    virtual void SaveItem(TLS_Typ& item) { item.Save(); }
    virtual void WriteItemToDocFile(int index, TLS_Typ& item);
    virtual bool ItemsEqual(const TLS_Typ& item, const TLS_Typ& other) const { return item.IsEqual(other); }
    virtual bool IsEqual(const TLista_Typ& other) const;
    virtual void CopyTo(TLista_Typ& destination) const;
    // A copy of an item; the base makes a plain TLS_Typ with the item's name.
    virtual std::unique_ptr<TLS_Typ> CopyItem(const TLS_Typ& item) const;
    virtual std::unique_ptr<TLS_Typ> ReadItemFromFile(QIODevice& file);
    virtual std::unique_ptr<TLS_Typ> LoadItem(TDocFile* source);

protected:
    // A new, empty item of the list's class (for loading).
    virtual std::unique_ptr<TLS_Typ> NewItem() const = 0;

    // Throws when an item beyond MaxItems is about to be loaded.
    void CheckRoomForItem(qsizetype loaded) const;

private:
    QString m_listName, m_itemName;
    OwningList<TLS_Typ> m_items;
    int m_maxItems = 100000;
};

// One quantity written as the attributes "id", "name", "unit" and "value"; the value belongs to the
// record that made the scalar.
class TScalar : public TObj {
public:
    TScalar(int32_t id, TPTTarget value, uint16_t valueCode, const QString& unit, const QString& name);
    void SaveFields(TPTFiler& filer) override; // a section "Scalar"
    void LoadFields(TPTFiler& filer) override; // from the next section "Scalar", when there is one
    int32_t Id() const { return m_id; }
    TPTTarget Value() const { return m_value; }
    uint16_t ValueCode() const { return m_valueCode; }

private:
    int32_t m_id;
    QString m_name, m_unit;
    TPTTarget m_value;
    uint16_t m_valueCode;
};

// Scalars saved as a section "Scalars" with "Count"; loading assigns stored values by id.
class TScalarList {
public:
    TScalar& Add(std::unique_ptr<TScalar> scalar) { return m_items.Add(std::move(scalar)); }
    int Count() const { return m_items.Count(); }
    TScalar* Item(int index) const { return m_items.Item(index); }
    void Save();
    void Load();

private:
    OwningList<TScalar> m_items;
};

// Save and load such quantities as a temporary scalar list (name without the "."; unit in the current
// unit system).
void SaveRecordQuantities(TLS_Typ& record, const std::vector<RecordQuantity>& quantities);
void LoadRecordQuantities(TLS_Typ& record, const std::vector<RecordQuantity>& quantities);
// The unit text of a record quantity in the current unit system.
QString RecordQuantityUnitText(int32_t quantityId);

// Through the XML filer: the section of the named record is missing from the current element.
bool RecordSectionAbsent(const TLS_Typ& record);

// Writes a record's fields as text streams of a storage of the current compound file.
void WriteFieldsToDocFile(TLS_Typ& record);
