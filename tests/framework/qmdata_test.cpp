/*
 * Checks the QMData variant in memory: construction, access, copying, assignment, dumping and
 * parsing. The fixture compares the number of live engine objects before and after each test, so a
 * forgotten release fails the test that caused it. Variants from load() go to the fixture's pool,
 * while those taken straight from QMDataLoad must be released by the test. Several tests fix what
 * two variants share and what is copied, since that decides where a change shows.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "framework/QMArray.h"
#include "framework/QMData.h"
#include "framework/QMDict.h"
#include "framework/QMNull.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every test checks that it leaves no engine object behind.
class Variant : public ::testing::Test {
protected:
    // Objects that already exist are part of the baseline, so only what the test adds counts.
    void SetUp() override { m_liveAtStart = engine::Ref::liveObjects(); }
    void TearDown() override
    {
        // The pool has to be emptied before counting, as its variants are still alive here and
        // would look like leaks.
        m_pool.clear();
        EXPECT_EQ(engine::Ref::liveObjects(), m_liveAtStart) << "engine objects leaked";
    }

    // The result lives until the pool is cleared, so a test must not release it. Text that doesn't
    // parse gives null.
    static QMData* load(const char* text)
    {
        QMData* data = QMDataLoad(text);
        if (data)
            data->autorelease();
        return data;
    }

    engine::AutoreleasePool m_pool;
    long m_liveAtStart = 0;
};

// A number holds an integer and a double that may differ, so both are passed in. The ASSERT leaves
// this helper only; the calling test goes on.
void expectNumber(const QMData* d, std::int32_t integer, double number)
{
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_type, QMDataTypeNumber);
    EXPECT_EQ(d->m_int, integer);
    EXPECT_DOUBLE_EQ(d->m_double, number);
}

} // namespace

TEST_F(Variant, Constructors)
{
    QMData none;
    EXPECT_EQ(none.m_type, QMDataTypeNull);
    EXPECT_EQ(none.m_int, 0);
    EXPECT_EQ(none.m_array, nullptr);
    EXPECT_EQ(none.m_dict, nullptr);
    EXPECT_EQ(none.m_string, nullptr);

    QMData yes(true), no(false);
    EXPECT_EQ(yes.m_type, QMDataTypeBool);
    EXPECT_EQ(yes.m_int, 1);
    EXPECT_EQ(no.m_int, 0);

    QMData negative(std::int32_t(-7));
    expectNumber(&negative, -7, -7.0);
    QMData big(std::uint32_t(0xFFFFFFF0u));
    // The integer member keeps the same 32 bits read as signed, 4294967280 - 4294967296 = -16,
    // while the double keeps the unsigned value.
    expectNumber(&big, -16, 4294967280.0);
    QMData half(2.5), minusHalf(-2.5);
    expectNumber(&half, 2, 2.5);
    // The fraction is cut off toward zero, so -2.5 becomes -2 and not -3.
    expectNumber(&minusHalf, -2, -2.5);
    QMData huge(1e12);
    // 1e12 doesn't fit in 32 bits; the integer stops at the largest value instead of wrapping.
    expectNumber(&huge, INT32_MAX, 1e12);

    QMData fromC("词"), fromStd(std::string("abc"));
    EXPECT_EQ(fromC.m_type, QMDataTypeString);
    EXPECT_STREQ(fromC.asString(), "词");
    EXPECT_EQ(fromC.size(), 3); // bytes, not characters
    EXPECT_STREQ(fromStd.asString(), "abc");

    QMData list(std::vector<int>{4, -5, 6});
    EXPECT_EQ(list.m_type, QMDataTypeArray);
    ASSERT_EQ(list.size(), 3);
    expectNumber(list[1], -5, -5.0);

    QMArray array;
    QMDict dict;
    QMNull null;
    EXPECT_EQ(array.m_type, QMDataTypeArray);
    EXPECT_EQ(array.size(), 0);
    EXPECT_EQ(dict.m_type, QMDataTypeDict);
    EXPECT_EQ(null.m_type, QMDataTypeNull);
    // A dictionary without entries gives null here, not an empty array, so callers must check
    // before they iterate.
    EXPECT_EQ(dict.keys(), nullptr);
}

TEST_F(Variant, IndexAndKeyAccess)
{
    QMData* d = load(R"({"a": 1, "list": [10, 20]})");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->has("a"));
    EXPECT_TRUE(d->find("a"));
    EXPECT_FALSE(d->has("b"));

    // Through a const reference a missing key gives null and changes nothing; the non-const access
    // further down adds the key instead.
    const QMData* constD = d;
    EXPECT_EQ((*constD)["b"], nullptr);
    EXPECT_EQ(d->size(), 2); // nothing inserted

    QMData* list = (*d)["list"];
    expectNumber((*list)[1], 20, 20.0);
    EXPECT_EQ((*list)[2], nullptr);
    EXPECT_EQ((*list)[-1], nullptr);
    EXPECT_EQ((*list)["a"], nullptr); // key access on an array
    EXPECT_EQ((*d)[0], nullptr);      // index access on a dictionary

    // Adds "b" with a null value just by asking for it, which takes the size from 2 to 3.
    QMData* added = (*d)["b"];
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_type, QMDataTypeNull);
    EXPECT_TRUE(d->find("b"));
    EXPECT_EQ(d->size(), 3);

    engine::Array* keys = d->keys();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count(), 3u);
    // Keys come in insertion order, so the one added last stands at index 2.
    EXPECT_EQ(keys->at<engine::String>(2)->str(), "b");

    QMData text("x");
    // Key access on a variant that is no dictionary gives null even when it isn't const; nothing
    // is inserted.
    EXPECT_EQ(text["k"], nullptr);
    EXPECT_FALSE(text.has("k"));
    EXPECT_EQ(text.keys(), nullptr);
    QMData number(3);
    EXPECT_STREQ(number.asString(), "");
    EXPECT_EQ(number.size(), 0);
}

TEST_F(Variant, CopyOfDictionaryIsIndependent)
{
    QMData* source = load(R"({"name": "deck", "inner": {"n": 1}})");
    // Nested dictionaries are copied too: setting n to 2 in the copy leaves the source at 1.
    QMData copy(*source);
    *(*copy["inner"])["n"] = QMData(2);
    *copy["name"] = QMData("other");

    EXPECT_EQ((*(*source)["inner"])["n"]->m_int, 1);
    EXPECT_STREQ((*source)["name"]->asString(), "deck");
    EXPECT_STREQ(copy["name"]->asString(), "other");
    EXPECT_NE(copy.m_dict, source->m_dict);
}

TEST_F(Variant, CopyOfArraySharesTheElements)
{
    QMData* source = load(R"([{"n": 1}, "s"])");
    // copy() returns a reference that the caller owns, hence the release at the end.
    engine::Ref* copied = source->copy();
    auto* copy = static_cast<QMData*>(copied);
    // The array object is new but its elements are the same objects, so a change inside element 0
    // shows on both sides.
    EXPECT_NE(copy->m_array, source->m_array);
    EXPECT_EQ((*copy)[0], (*source)[0]);
    *(*(*copy)[0])["n"] = QMData(5);
    EXPECT_EQ((*(*source)[0])["n"]->m_int, 5);
    copied->release();
}

TEST_F(Variant, AssignmentReplacesAndReleasesTheOldValue)
{
    QMData target(std::vector<int>{1, 2, 3});
    QMData text("word");
    target = text;
    EXPECT_EQ(target.m_type, QMDataTypeString);
    // Type and members must agree after the change: the old array is let go and its pointer
    // cleared. If it weren't released, the count at tear-down would be off.
    EXPECT_EQ(target.m_array, nullptr);
    EXPECT_STREQ(target.asString(), "word");
    EXPECT_NE(target.m_string, text.m_string);

    QMData& self = target;
    // Source and target are the same object here, so the old value must not be lost before it has
    // been taken over.
    target = self;
    EXPECT_STREQ(target.asString(), "word");
}

TEST_F(Variant, AssignmentFromItsOwnChild)
{
    // The child is kept alive only by the target's containers, which the
    // assignment releases.
    QMData* d = QMDataLoad(R"({"level": {"inner": {"n": 7, "s": "deep"}}, "other": 1})");
    ASSERT_NE(d, nullptr);
    *d = *(*d)["level"];
    ASSERT_EQ(d->m_type, QMDataTypeDict);
    ASSERT_TRUE(d->has("inner"));
    // "other" belonged to the old top level and goes with it, while "inner" comes from the child.
    EXPECT_FALSE(d->has("other"));
    EXPECT_EQ((*(*d)["inner"])["n"]->m_int, 7);

    QMData* a = QMDataLoad(R"([["x", "y"], 2])");
    ASSERT_NE(a, nullptr);
    *a = *(*a)[0];
    // The size is 2 before and after, so it is the "y" at index 1, where the number 2 stood, that
    // proves the replacement.
    ASSERT_EQ(a->size(), 2);
    EXPECT_STREQ((*a)[1]->asString(), "y");

    QMData* s = QMDataLoad(R"({"t": "text"})");
    ASSERT_NE(s, nullptr);
    *s = *(*s)["t"];
    EXPECT_STREQ(s->asString(), "text");

    // These came from QMDataLoad without autorelease, so the pool won't release them.
    d->release();
    a->release();
    s->release();
}

TEST_F(Variant, DictAppendSharesValuesAndOverwrites)
{
    QMData* base = load(R"({"a": 1, "b": 2})");
    QMData* more = load(R"({"b": 20, "c": 30})");
    static_cast<QMDict*>(base)->append(more);
    EXPECT_EQ(std::string(QMDataDump(base)), "{\n\t\"a\":\t1,\n\t\"b\":\t20,\n\t\"c\":\t30\n}");
    // The values aren't copied: both dictionaries point to the same object for "c".
    EXPECT_EQ((*base)["c"], (*more)["c"]);
}

TEST_F(Variant, DumpFormat)
{
    QMDict root;
    auto put = [&](const char* key, QMData* value) {
        root.m_dict->setObject(value, key);
        // The dictionary keeps its own reference, so the one from new is given up at once;
        // otherwise each value would count as a leak.
        value->release();
    };
    put("n", new QMData(3));
    put("f", new QMData(2.5));
    put("ok", new QMData(true));
    put("s", new QMData("词"));
    put("list", new QMData(std::vector<int>{1, 2}));
    put("none", new QMNull());
    put("empty", new QMDict());
    // Lists are written on one line, dictionaries with one tab-indented entry per line. An empty
    // dictionary still has a line break between its braces.
    EXPECT_EQ(std::string(QMDataDump(&root)),
              "{\n\t\"n\":\t3,\n\t\"f\":\t2.5,\n\t\"ok\":\ttrue,\n\t\"s\":\t\"词\",\n"
              "\t\"list\":\t[1, 2],\n\t\"none\":\tnull,\n\t\"empty\":\t{\n\t}\n}");

    // The double member decides what is written.
    QMData number(7);
    // The two members now disagree, 99 against 7.
    number.m_int = 99;
    EXPECT_STREQ(QMDataDump(&number), "7");
}

TEST_F(Variant, LoadValues)
{
    expectNumber(load("3"), 3, 3.0);
    expectNumber(load("2.5"), 2, 2.5);
    expectNumber(load("-2.5"), -2, -2.5);

    QMData* t = load("true");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_type, QMDataTypeBool);
    EXPECT_EQ(t->m_int, 1);
    EXPECT_EQ(load("false")->m_int, 0);

    QMData* null = load("null");
    ASSERT_NE(null, nullptr);
    // The loader creates the matching subclass, so null, {} and [] can be told apart by
    // dynamic_cast as well as by m_type.
    EXPECT_NE(dynamic_cast<QMNull*>(null), nullptr);
    EXPECT_EQ(null->m_type, QMDataTypeNull);

    QMData* empty = load("{}");
    ASSERT_NE(dynamic_cast<QMDict*>(empty), nullptr);
    EXPECT_EQ(empty->keys(), nullptr);
    EXPECT_STREQ(QMDataDump(empty), "{\n}");

    EXPECT_NE(dynamic_cast<QMArray*>(load("[]")), nullptr);
    EXPECT_STREQ(load(R"("a\"b")")->asString(), "a\"b");

    for (const char* bad : {"", "{", "[1, 2", "{\"a\" 1}", "nope"})
        EXPECT_EQ(QMDataLoad(bad), nullptr) << bad;
    EXPECT_EQ(QMDataLoad(nullptr), nullptr);
}

TEST_F(Variant, LoadKeepsKeyOrderAndLaterDuplicatesWin)
{
    QMData* d = load(R"({"z": 1, "a": 2, "m": 3})");
    EXPECT_EQ(std::string(QMDataDump(d)), "{\n\t\"z\":\t1,\n\t\"a\":\t2,\n\t\"m\":\t3\n}");

    QMData* dup = load(R"({"k": 1, "other": 2, "k": 3})");
    // The second "k" replaces the first and takes its place at the end, so two entries remain and
    // "other" is written first.
    ASSERT_EQ(dup->size(), 2);
    EXPECT_EQ((*dup)["k"]->m_int, 3);
    EXPECT_EQ(std::string(QMDataDump(dup)), "{\n\t\"other\":\t2,\n\t\"k\":\t3\n}");
}

TEST_F(Variant, MissingKeyAccessIsWrittenAsNull)
{
    QMData* d = load(R"({"a": 1})");
    (*d)["added"];
    // The bare access above was enough to add the key, so merely reading through a non-const
    // dictionary can change what gets saved.
    EXPECT_EQ(std::string(QMDataDump(d)), "{\n\t\"a\":\t1,\n\t\"added\":\tnull\n}");
}

TEST_F(Variant, ToAndFromJsonTrees)
{
    QMData* d = load(R"({"a": [true, null, "x", 1.5]})");
    cJSON* tree = d->toJSON();
    ASSERT_NE(tree, nullptr);
    QMData* back = QMData::fromJSON(tree);
    // The tree belongs to the caller and is deleted before the variant is used, so the variant
    // must not point into it.
    cJSON_Delete(tree);
    EXPECT_STREQ(QMDataDump(back), QMDataDump(d));
    // The caller holds the only reference, and must release it.
    EXPECT_EQ(back->getReferenceCount(), 1u);
    back->release();
    EXPECT_EQ(QMData::fromJSON(nullptr), nullptr);
}
