/*
 * Shows messages and questions through a replaceable presenter, or through the log when none is
 * set. Both kinds go through show, which also records them in the history. Questions wait in a
 * queue besides, and answerMessageBox settles the oldest first, whichever one the presenter showed
 * last.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {
struct Question {
    std::vector<std::string> buttons;
    std::function<void(const std::string&)> answered;
};

struct MessageBoxState {
    std::function<void(const MessageBoxRecord&)> presenter;
    std::vector<MessageBoxRecord> history;
    std::deque<Question> open;
};

MessageBoxState& state()
{
    static MessageBoxState s;
    return s;
}

void show(MessageBoxRecord record)
{
    MessageBoxState& s = state();
    // Recorded before presenting, so the presenter already finds the message in the history.
    s.history.push_back(record);
    if (s.presenter) {
        s.presenter(record);
        return;
    }
    std::string buttons;
    // The buttons "Yes" and "No" come out as " (Yes / No)"; without buttons nothing is added.
    for (const std::string& button : record.buttons)
        buttons += (buttons.empty() ? " (" : " / ") + button;
    if (!buttons.empty())
        buttons += ")";
    log("MessageBox [%s]: %s%s", record.title.c_str(), record.text.c_str(), buttons.c_str());
}
} // namespace

void messageBox(const std::string& text, const std::string& title) { show(MessageBoxRecord{text, title, {}}); }

void askMessageBox(const std::string& text, const std::string& title, std::vector<std::string> buttons,
                   std::function<void(const std::string& button)> answered)
{
    // Queued before it is shown, so a presenter may answer at once from inside show. The buttons
    // are copied here because the next line moves them away.
    state().open.push_back(Question{buttons, std::move(answered)});
    show(MessageBoxRecord{text, title, std::move(buttons)});
}

bool answerMessageBox(const std::string& button)
{
    MessageBoxState& s = state();
    if (s.open.empty())
        return false;
    const std::vector<std::string>& buttons = s.open.front().buttons;
    std::string chosen = button;
    if (std::find(buttons.begin(), buttons.end(), chosen) == buttons.end()) {
        // "Ok" stands for the first button when the question has no "Ok": with "Yes" and "No" it
        // picks "Yes". Another unknown name is refused and the question stays open.
        if (button != "Ok" || buttons.empty())
            return false;
        chosen = buttons.front();
    }
    // Taken off first: the answer may ask again.
    Question question = std::move(s.open.front());
    s.open.pop_front();
    if (question.answered)
        question.answered(chosen);
    return true;
}

bool hasOpenQuestion() { return !state().open.empty(); }

void setMessageBoxPresenter(std::function<void(const MessageBoxRecord& message)> presenter)
{
    state().presenter = std::move(presenter);
}

const std::vector<MessageBoxRecord>& getMessageBoxHistory() { return state().history; }

void clearMessageBoxHistory() { state().history.clear(); }

} // namespace engine
