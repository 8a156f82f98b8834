#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string text;
    std::string title;
    // Empty for a plain message; a question's buttons, the affirmative first.
    std::vector<std::string> buttons;
};

// Shows a message to the player and returns at once: the frame loop never
// waits for the player. Without a presenter (headless) the message is
// logged. Every message is also recorded for tests.
void messageBox(const std::string& text, const std::string& title);

// A message with buttons, shown like any other; `answered` gets the chosen
// button's text later, on the rendering thread (a click in the window or a
// script's "alert"). It stays open until answered, also headless.
void askMessageBox(const std::string& text, const std::string& title, std::vector<std::string> buttons,
                   std::function<void(const std::string& button)> answered);
// Answers the oldest open question with one of its buttons ("Ok" stands for
// the first); false when none is open or it has no such button.
bool answerMessageBox(const std::string& button);
bool hasOpenQuestion();

// The window sets how messages are drawn and dismissed; null logs them.
void setMessageBoxPresenter(std::function<void(const MessageBoxRecord& message)> presenter);
const std::vector<MessageBoxRecord>& getMessageBoxHistory();
void clearMessageBoxHistory();

} // namespace engine
