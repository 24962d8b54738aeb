#pragma once

#include <string>
#include <vector>

namespace vask {

// Where the core sends what the user should see. The Qt layer shows these in
// the Debug Results window, message boxes and the progress window; vask-cli
// prints them. The core never calls the UI directly.

// Report lines (level check, codec notices). `show` asks the window to come up.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void ReportLine(const std::string& text, bool show) = 0;
};

// Messages that a desktop editor shows in a message box.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Message(const std::string& text) = 0;
};

// Phases of a long load or save ("Loading headers...").
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Phase(const std::string& line1, const std::string& line2) = 0;
    virtual void Progress(int done, int total) = 0;
};

// Discards everything.
class NullSink : public ReportSink, public MessageSink, public ProgressSink {
public:
    void ReportLine(const std::string&, bool) override {}
    void Message(const std::string&) override {}
    void Phase(const std::string&, const std::string&) override {}
    void Progress(int, int) override {}
};

// Keeps every line, for tests and the command-line tool.
class CollectingSink : public ReportSink, public MessageSink {
public:
    struct Line {
        std::string text;
        bool show;
    };
    std::vector<Line> lines;
    std::vector<std::string> messages;
    void ReportLine(const std::string& text, bool show) override { lines.push_back({text, show}); }
    void Message(const std::string& text) override { messages.push_back(text); }
};

}  // namespace vask
