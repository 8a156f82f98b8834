/*
 * Holds the variant tree behind the game's data and moves it between memory, JSON text and files.
 * m_type says which member counts, and the accessors check it before they touch a container.
 * Loading runs from file bytes through deciphering and cJSON_Parse to fromJSON, which builds the
 * tree recursively; saving runs back through toJSON, QMDataDump and the file write. Containers
 * hold their own reference to an element, so code here that creates one releases its reference
 * after inserting it.
 */
#include "framework/QMData.h"

#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "framework/QMArray.h"
#include "framework/QMDict.h"
#include "framework/QMFunctions.h"
#include "framework/QMNull.h"
#include "framework/TEA.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The copy comes from malloc because the destructor and releaseMembers give m_string to free. Null
// text becomes an empty string, and a failed allocation returns null.
char* duplicateText(const char* text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        if (length > 0)
            std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Truncation toward zero, saturated at the 32-bit range (NaN gives 0).
std::int32_t truncateToInt(double value)
{
    // NaN and out-of-range values are caught before the cast, where converting them would be
    // undefined: 3000000000.0 saturates to 2147483647, while -2.9 simply becomes -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

engine::RefPtr<engine::Array> shareElements(const engine::Array* source)
{
    // The new container takes the same element objects, so adding or removing in one array leaves
    // the other alone, while a change inside an element shows in both.
    auto array = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    array->addObjectsFromArray(source);
    return array;
}

engine::RefPtr<engine::Dictionary> copyValues(const engine::Dictionary* source)
{
    // The engine dictionary's copy copies each value with its own copy().
    return engine::RefPtr<engine::Dictionary>::adopt(static_cast<engine::Dictionary*>(source->copy()));
}

} // namespace

QMData::QMData() { init(); }

QMData::QMData(bool value)
{
    init();
    m_type = QMDataTypeBool;
    m_int = value ? 1 : 0;
}

QMData::QMData(std::uint32_t value)
{
    init();
    m_type = QMDataTypeNumber;
    // Values above 2147483647 wrap in m_int while m_double keeps them exact: 4294967295 is stored
    // as -1 and 4294967295.0.
    m_int = static_cast<std::int32_t>(value);
    m_double = static_cast<double>(value);
}

QMData::QMData(std::int32_t value)
{
    init();
    m_type = QMDataTypeNumber;
    m_int = value;
    m_double = value;
}

QMData::QMData(double value)
{
    init();
    m_type = QMDataTypeNumber;
    m_int = truncateToInt(value);
    m_double = value;
}

QMData::QMData(const char* text)
{
    init();
    m_type = QMDataTypeString;
    m_string = duplicateText(text);
}

// Text after an embedded NUL is lost, since only c_str() is passed on.
QMData::QMData(const std::string& text) : QMData(text.c_str()) {}

QMData::QMData(const std::vector<int>& numbers)
{
    init();
    m_type = QMDataTypeArray;
    m_array = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    for (int number : numbers) {
        auto* element = new QMData(static_cast<std::int32_t>(number));
        m_array->addObject(element);
        // The array keeps its own reference, so dropping the one from new leaves the array as the
        // only owner.
        element->release();
    }
}

QMData::QMData(const QMData& other) : engine::Ref()
{
    init();
    m_type = other.m_type;
    m_int = other.m_int;
    m_double = other.m_double;
    if (other.m_string)
        m_string = duplicateText(other.m_string);
    if (other.m_array)
        m_array = shareElements(other.m_array);
    if (other.m_dict)
        m_dict = copyValues(other.m_dict);
}

QMData::~QMData() { std::free(m_string); }

QMData& QMData::operator=(const QMData& other)
{
    if (this == &other)
        return *this;
    // Build the new members before letting go of the old ones: the source
    // may be one of our own elements, kept alive only by them.
    char* string = other.m_string ? duplicateText(other.m_string) : nullptr;
    engine::RefPtr<engine::Array> array = other.m_array ? shareElements(other.m_array) : nullptr;
    engine::RefPtr<engine::Dictionary> dict = other.m_dict ? copyValues(other.m_dict) : nullptr;
    std::int32_t type = other.m_type;
    std::int32_t integer = other.m_int;
    double number = other.m_double;

    // From here on other must not be read: it may die with the old containers.
    releaseMembers();
    m_string = string;
    m_array = std::move(array);
    m_dict = std::move(dict);
    m_type = type;
    m_int = integer;
    m_double = number;
    return *this;
}

void QMData::init()
{
    m_array = nullptr;
    m_dict = nullptr;
    m_int = 0;
    m_double = 0;
    // The pointer is overwritten, not freed, which is right only while no text is owned, as in the
    // constructors.
    m_string = nullptr;
    m_type = QMDataTypeNull;
}

void QMData::releaseMembers()
{
    std::free(m_string);
    m_string = nullptr;
    m_array.reset();
    m_dict.reset();
}

bool QMData::has(const std::string& key) const
{
    if (m_type != QMDataTypeDict || !m_dict)
        return false;
    // An entry that is no QMData counts as absent here, though find reports it.
    return dynamic_cast<QMData*>(m_dict->objectForKey(key)) != nullptr;
}

bool QMData::find(const std::string& key) const
{
    if (m_type != QMDataTypeDict || !m_dict)
        return false;
    return m_dict->objectForKey(key) != nullptr;
}

QMData* QMData::operator[](int index)
{
    if (m_type != QMDataTypeArray || !m_array || index < 0 || static_cast<std::size_t>(index) >= m_array->count())
        return nullptr;
    return dynamic_cast<QMData*>(m_array->objectAtIndex(static_cast<std::size_t>(index)));
}

const QMData* QMData::operator[](int index) const
{
    // The non-const overload inserts nothing for an index, so sharing it through the cast changes
    // no data.
    return const_cast<QMData*>(this)->operator[](index);
}

QMData* QMData::operator[](const std::string& key)
{
    if (m_type != QMDataTypeDict || !m_dict)
        return nullptr;
    if (engine::Ref* found = m_dict->objectForKey(key))
        return dynamic_cast<QMData*>(found);
    QMData* value = new QMNull();
    m_dict->setObject(value, key);
    // The dictionary's reference keeps the value alive, so the returned pointer is borrowed and
    // lasts only while the entry does.
    value->release();
    return value;
}

const QMData* QMData::operator[](const std::string& key) const
{
    if (m_type != QMDataTypeDict || !m_dict)
        return nullptr;
    return dynamic_cast<QMData*>(m_dict->objectForKey(key));
}

engine::Array* QMData::keys() const
{
    if (m_type != QMDataTypeDict || !m_dict)
        return nullptr;
    return m_dict->allKeys();
}

const char* QMData::asString() const
{
    return m_type == QMDataTypeString && m_string ? m_string : "";
}

int QMData::size() const
{
    switch (m_type) {
    case QMDataTypeString:
        return m_string ? static_cast<int>(std::strlen(m_string)) : 0;
    case QMDataTypeArray:
        return m_array ? static_cast<int>(m_array->count()) : 0;
    case QMDataTypeDict:
        return m_dict ? static_cast<int>(m_dict->count()) : 0;
    default:
        return 0;
    }
}

cJSON* QMData::toJSON() const
{
    switch (m_type) {
    case QMDataTypeBool:
        return cJSON_CreateBool(m_int != 0);
    case QMDataTypeNumber:
        // Numbers are written from m_double, so a change to m_int alone does not reach the JSON.
        return cJSON_CreateNumber(m_double);
    case QMDataTypeString:
        return cJSON_CreateString(asString());
    case QMDataTypeArray: {
        cJSON* array = cJSON_CreateArray();
        if (m_array) {
            for (engine::Ref* object : *m_array) {
                auto* element = dynamic_cast<QMData*>(object);
                // An element that is no variant is written as null, which keeps the positions of
                // those after it.
                cJSON_AddItemToArray(array, element ? element->toJSON() : cJSON_CreateNull());
            }
        }
        return array;
    }
    case QMDataTypeDict: {
        cJSON* object = cJSON_CreateObject();
        if (m_dict) {
            for (const engine::Dictionary::Entry& entry : *m_dict) {
                auto* value = dynamic_cast<QMData*>(entry.object);
                cJSON_AddItemToObject(object, entry.key.c_str(), value ? value->toJSON() : cJSON_CreateNull());
            }
        }
        return object;
    }
    default:
        return cJSON_CreateNull();
    }
}

// Tests on the cJSON node pick the variant to build, and arrays and objects recurse into their
// children. Only a null tree returns null; a JSON null or an unrecognised node becomes a QMNull,
// so the recursive calls give the containers an object each time and need no check.
QMData* QMData::fromJSON(const cJSON* tree)
{
    if (!tree)
        return nullptr;
    if (cJSON_IsBool(tree))
        return new QMData(cJSON_IsTrue(tree) != 0);
    if (cJSON_IsNumber(tree))
        return new QMData(tree->valuedouble);
    if (cJSON_IsString(tree))
        return new QMData(tree->valuestring ? tree->valuestring : "");
    if (cJSON_IsArray(tree)) {
        auto* array = new QMArray();
        for (const cJSON* child = tree->child; child; child = child->next) {
            QMData* element = fromJSON(child);
            array->m_array->addObject(element);
            element->release();
        }
        return array;
    }
    if (cJSON_IsObject(tree)) {
        auto* dict = new QMDict();
        for (const cJSON* child = tree->child; child; child = child->next) {
            QMData* value = fromJSON(child);
            // A repeated key takes the later value: {"a":1,"a":2} ends up with 2.
            dict->m_dict->setObject(value, child->string ? child->string : "");
            value->release();
        }
        return dict;
    }
    return new QMNull();
}

// A QMDict copies to a plain QMData; the tag still marks it as a dictionary.
engine::Ref* QMData::copy() const { return new QMData(*this); }

const char* QMDataDump(const QMData* data)
{
    std::string text;
    if (data) {
        cJSON* tree = data->toJSON();
        char* printed = tree ? cJSON_Print(tree) : nullptr;
        if (printed) {
            text = printed;
            // cJSON allocated this text, so it goes back through cJSON's own release function
            // rather than free.
            cJSON_free(printed);
        }
        cJSON_Delete(tree);
    }
    return engine::String::create(text)->getCString();
}

QMData* QMDataLoad(const char* text)
{
    if (!text)
        return nullptr;
    cJSON* tree = cJSON_Parse(text);
    if (!tree)
        return nullptr;
    QMData* data = QMData::fromJSON(tree);
    // fromJSON has copied the strings by now, so nothing in the result points into the tree.
    cJSON_Delete(tree);
    return data;
}

bool QMDataDumpToFile(const std::string& path, const QMData* data, const TEA* cipher)
{
    if (!data)
        return false;
    // The dump is autoreleased and outlives the write below, so nothing is freed here.
    const char* text = QMDataDump(data);
    std::size_t length = std::strlen(text);
    if (cipher)
        return cipher->SaveFile(path, length, text);
    return QMFileWrite(path.c_str(), text, length);
}

QMData* QMDataLoadFromFile(const std::string& path, const TEA* cipher)
{
    std::vector<unsigned char> bytes;
    if (!engine::FileUtils::getInstance()->getFileData(path, bytes) || bytes.empty())
        return nullptr;
    // Deciphers in place: input and output are the same buffer, and its length stays as read.
    if (cipher)
        cipher->decryptBuffer(bytes.data(), bytes.data(), bytes.size());
    // The text ends at the file's end or at an earlier NUL.
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    std::string text(reinterpret_cast<const char*>(bytes.data()), length);
    return QMDataLoad(text.c_str());
}
