#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Shows a message to the player and returns at once: the frame loop never
// waits for the player. Without a presenter (headless) the message is
// logged. Every message is also recorded for tests.
void messageBox(const std::string& text, const std::string& title);

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

// The window sets how messages are drawn and dismissed; null logs them.
void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> presenter);
const std::vector<MessageBoxRecord>& getMessageBoxHistory();
void clearMessageBoxHistory();

} // namespace engine
