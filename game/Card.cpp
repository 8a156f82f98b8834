/*
 * Turns a deck into JSON text and back under the same member names, and gives range-checked access
 * to its words by position.
 */
#include "game/Card.h"

#include "game/JsonText.h"

std::string Card::toJson() const
{
    Json::Value root(Json::objectValue);
    root["coverName"] = coverName;
    root["index"] = index;
    root["name"] = name;
    Json::Value words(Json::arrayValue);
    for (const Question& question : questions) {
        Json::Value word(Json::objectValue);
        word["image"] = question.image;
        word["remark"] = question.remark;
        word["word"] = question.word;
        words.append(word);
    }
    root["questions"] = words;
    root["type"] = type;
    return JsonText::styled(root);
}

bool Card::initWithJson(const std::string& text)
{
    Json::Value root;
    // Returns before a field is assigned, so text that fails to parse leaves the card as it was.
    if (!JsonText::parse(text, root) || !root.isObject())
        return false;
    name = JsonText::stringMember(root, "name");
    coverName = JsonText::stringMember(root, "coverName");
    type = JsonText::intMember(root, "type");
    index = JsonText::intMember(root, "index");
    const Json::Value& words = JsonText::member(root, "questions");
    if (words.isArray()) {
        // Adds to the words already held: a card with 3 that reads a text with 2 ends up with 5.
        for (const Json::Value& word : words)
            questions.emplace_back(JsonText::stringMember(word, "word"), JsonText::stringMember(word, "remark"),
                                   JsonText::stringMember(word, "image"));
    }
    return true;
}

Question* Card::getQuestionAtIndex(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= questions.size())
        return nullptr;
    // Points into the vector, so adding or removing words can invalidate it.
    return &questions[static_cast<std::size_t>(i)];
}

void Card::removeQuestionAtIndex(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= questions.size())
        return;
    // Later words move down one place, so several removals should run from the highest index.
    questions.erase(questions.begin() + i);
}
