// Prompter: the small interface through which core and persist talk to the user.
// The window implements it with message boxes; tests and the CLI pass their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tek {

class Prompter {
public:
    enum class Answer { Yes, No, Cancel };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

    virtual ~Prompter() = default;
    // Shows a message the user acknowledges (an error, a notice).
    virtual void message(std::string_view text) = 0;
    // One message that stands for many: a short summary the user reads first and the details
    // (one item per line) shown on request. By default both go out as one message.
    virtual void detailedMessage(std::string_view summary, std::string_view details) {
        if (details.empty()) {
            message(summary);
            return;
        }
        std::string whole(summary);
        whole += "\n\n";
        whole += details;
        message(whole);
    }
    // Shows a result the user acknowledges that is no error (a solution found, a search that ran
    // out of time): the window shows it as information. By default a plain message.
    virtual void notice(std::string_view text) { message(text); }
    // Asks a question; returns the button chosen.
    virtual Answer ask(std::string_view text, Buttons buttons) = 0;
    // Asks about something that went wrong (a file that cannot be written, a solution that does
    // not solve its level): the window shows it as a warning. By default a plain question.
    virtual Answer askWarning(std::string_view text, Buttons buttons) { return ask(text, buttons); }
};

// Collects messages and answers every question with a fixed answer. For tests and batch runs.
class RecordingPrompter : public Prompter {
public:
    explicit RecordingPrompter(Answer answer = Answer::Yes) : m_answer(answer) {}
    void message(std::string_view text) override { m_messages.emplace_back(text); }
    Answer ask(std::string_view text, Buttons) override {
        m_questions.emplace_back(text);
        return m_answer;
    }
    // Recorded among the questions, and apart as a warning.
    Answer askWarning(std::string_view text, Buttons buttons) override {
        m_warnings.emplace_back(text);
        return ask(text, buttons);
    }
    const std::vector<std::string>& messages() const { return m_messages; }
    const std::vector<std::string>& questions() const { return m_questions; }
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    Answer m_answer;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_warnings;
};

} // namespace tek
