#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

struct cJSON;
class TEA;

// Values of QMData::m_type.
enum QMDataType : std::int32_t {
    QMDataTypeBool = 0,
    QMDataTypeNumber = 1,
    QMDataTypeString = 2,
    QMDataTypeArray = 3,
    QMDataTypeDict = 4,
    QMDataTypeNull = 5,
};

// The variant value of the game model: bool, number, string, array of
// variants, dictionary from strings to variants, or null. The members are
// read and filled in directly; array elements and dictionary values are
// QMData objects held by the containers.
class QMData : public engine::Ref {
public:
    QMData();
    explicit QMData(bool value);
    QMData(std::uint32_t value);
    QMData(std::int32_t value);
    QMData(double value);
    QMData(const char* text);
    QMData(const std::string& text);
    QMData(const std::vector<int>& numbers);
    // Arrays share the element objects; dictionaries copy their values.
    QMData(const QMData& other);
    ~QMData() override;

    // The copy constructor's rules; safe when the source lives inside the
    // target (its own element or value).
    QMData& operator=(const QMData& other);

    // Empties every member and sets the null tag; releases nothing.
    void init();

    // True when the key holds a variant / is present.
    bool has(const std::string& key) const;
    bool find(const std::string& key) const;

    // Null when this is no array or the index is out of range.
    QMData* operator[](int index);
    const QMData* operator[](int index) const;
    // On a dictionary, a missing key gets a new null value, which is returned.
    QMData* operator[](const std::string& key);
    // Inserts nothing; null when the key is missing.
    const QMData* operator[](const std::string& key) const;

    // Keys (engine strings) in the dictionary's order, autoreleased; null for
    // an empty dictionary or a variant of another kind.
    engine::Array* keys() const;
    // The text of a string variant; "" for the other kinds.
    const char* asString() const;
    // Bytes of text, elements or entries; 0 for the other kinds.
    int size() const;

    // A new tree the caller deletes with cJSON_Delete.
    cJSON* toJSON() const;
    // A new variant (one reference, owned by the caller).
    static QMData* fromJSON(const cJSON* tree);

    engine::Ref* copy() const override;

    engine::RefPtr<engine::Array> m_array;
    engine::RefPtr<engine::Dictionary> m_dict;
    std::int32_t m_int;
    double m_double;
    char* m_string;
    std::int32_t m_type;

private:
    void releaseMembers();
};

// Formatted JSON text of the variant; autoreleased, valid until the frame
// ends.
const char* QMDataDump(const QMData* data);
// A new variant (one reference, owned by the caller), or null when the text
// does not parse.
[[nodiscard]] QMData* QMDataLoad(const char* text);
// Writes the JSON text, enciphered when a cipher is given. The file is
// replaced whole; false when it could not be written.
bool QMDataDumpToFile(const std::string& path, const QMData* data, const TEA* cipher = nullptr);
// A new variant owned by the caller, or null when the file cannot be read or
// does not parse.
[[nodiscard]] QMData* QMDataLoadFromFile(const std::string& path, const TEA* cipher = nullptr);
