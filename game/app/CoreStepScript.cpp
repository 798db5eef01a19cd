/*
 * Runs a test script of one command per line, read from the file named by CORE_STEP_SCRIPT, as a
 * core task. InstallFromEnvironment parses the whole file and adds the task. Each Execute call
 * passes the current step to Run, which returns true once that step is done. Until then, m_phase
 * counts the calls the step has taken, and the click, key, type and frames steps use it as their
 * frame sequence. A StepScriptLog target collects log lines for wait-log. Any failure, including a
 * wait longer than m_timeoutSeconds, logs an error and shuts the core down with exit code 3.
 */
#include "game/app/CoreStepScript.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/LogTarget.h"
#include "engine/core/TaskManager.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/model/map/MapView.h"
#include "platform/hge/HgeTestDriver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

/// Keeps the text of every log line written while the script runs, for its log waits.
class StepScriptLog : public LogTarget
{
public:
    // Only the message text is kept; the level and the other fields are dropped.
    void Write(LogLevel, int32_t, const std::string&, const std::string&, const std::string& text) override
    {
        m_lines.push_back(text);
    }

    /// The index of the first line at or after `from` that holds `text`; false when none yet.
    [[nodiscard]] bool Find(const std::string& text, std::size_t from, std::size_t& index) const
    {
        // The search runs from `from`, and Run moves its cursor past each hit, so each log line
        // satisfies at most one wait-log.
        for (std::size_t i = from; i < m_lines.size(); ++i)
        {
            if (m_lines[i].find(text) != std::string::npos)
            {
                index = i;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

namespace {

constexpr const char* kScriptVariable = "CORE_STEP_SCRIPT";
// This is the exit code for an unreadable or invalid script, a failed step and a task that could
// not be added.
constexpr int kFailureExitCode = 3;
constexpr int kLeftButton = 1;
// The screens' component coordinates count from the centre of the 800 x 600 view, the window's
// from its top left corner.
constexpr int kViewCentreX = 400;
constexpr int kViewCentreY = 300;

// The keys a script may press, as the graphics layer's window events carry them: the scancode (the
// key's position, by the USB keyboard usage table) and the key code (the character it types).
struct ScriptKey
{
    const char* name;
    int scancode;
    int keycode;
};

constexpr ScriptKey kNamedKeys[] = {
    {"enter", 40, '\r'}, {"escape", 41, 27}, {"backspace", 42, '\b'}, {"tab", 43, '\t'}, {"space", 44, ' '},
};

bool FindKey(const std::string& name, int& scancode, int& keycode)
{
    for (const ScriptKey& key : kNamedKeys)
    {
        if (name == key.name)
        {
            scancode = key.scancode;
            keycode = key.keycode;
            return true;
        }
    }
    if (name.size() != 1)
        return false;
    const char c = name[0];
    // 'c' gives scancode 6, '1' gives 30 and '0' gives 39. Capitals and punctuation are rejected.
    if (c >= 'a' && c <= 'z')
        scancode = 4 + (c - 'a');
    else if (c >= '1' && c <= '9')
        scancode = 30 + (c - '1');
    else if (c == '0')
        scancode = 39;
    else
        return false;
    keycode = c;
    return true;
}

// Where the UTF-8 character that begins at `start` ends.
std::size_t NextCharacter(const std::string& text, std::size_t start)
{
    std::size_t end = start + 1;
    // UTF-8 continuation bytes have the form 10xxxxxx, so a two-byte "é" is stepped over as one
    // character.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

bool ParseNumber(const std::string& word, int& value)
{
    // At most 9 digits keeps atoi within int. Signs are rejected, so no value is negative.
    if (word.empty() || word.size() > 9)
        return false;
    for (char c : word)
    {
        if (c < '0' || c > '9')
            return false;
    }
    value = std::atoi(word.c_str());
    return true;
}

// The rest of a line after its first word, without surrounding blanks.
std::string RestOf(const std::string& line, const std::string& word)
{
    // The first word is the first non-blank text of the line, so its first occurrence is where the
    // rest begins.
    std::string rest = line.substr(line.find(word) + word.size());
    const std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = rest.find_last_not_of(" \t\r");
    return rest.substr(first, last - first + 1);
}

bool ParseLine(const std::string& line, CoreStep& step)
{
    std::istringstream words(line);
    std::string name;
    words >> name;
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    // The rest keeps its inner spacing, so "type hello world" types "hello world".
    const std::string rest = RestOf(line, name);
    using EKind = CoreStep::EKind;
    if (name == "wait-screen" && arguments.size() == 1)
        step = {EKind::WaitScreen, arguments[0]};
    else if (name == "wait-log" && !rest.empty())
        step = {EKind::WaitLog, rest};
    else if (name == "timeout" && arguments.size() == 1 && ParseNumber(arguments[0], step.x) && step.x > 0)
        step.kind = EKind::Timeout;
    else if (name == "click" && arguments.size() == 2 && ParseNumber(arguments[0], step.x) &&
             ParseNumber(arguments[1], step.y))
        step.kind = EKind::ClickAt;
    // A lone number is a point missing its other coordinate, not a component's name.
    else if (name == "click" && arguments.size() == 1 && !ParseNumber(arguments[0], step.x))
        step = {EKind::ClickOn, arguments[0]};
    else if (name == "wait-shown" && arguments.size() == 1)
        step = {EKind::WaitShown, arguments[0]};
    else if (name == "click-cell" && arguments.size() == 2 && ParseNumber(arguments[0], step.x) &&
             ParseNumber(arguments[1], step.y))
        step.kind = EKind::ClickCell;
    else if (name == "type" && !rest.empty())
        step = {EKind::Type, rest};
    else if (name == "key" && arguments.size() == 1 && FindKey(arguments[0], step.x, step.y))
        step = {EKind::Key, arguments[0], step.x, step.y};
    else if (name == "key-down" && arguments.size() == 1 && FindKey(arguments[0], step.x, step.y))
        step = {EKind::KeyDown, arguments[0], step.x, step.y};
    else if (name == "key-up" && arguments.size() == 1 && FindKey(arguments[0], step.x, step.y))
        step = {EKind::KeyUp, arguments[0], step.x, step.y};
    else if (name == "frames" && arguments.size() == 1 && ParseNumber(arguments[0], step.x))
        step.kind = EKind::Frames;
    else if (name == "wait" && arguments.size() == 1 && ParseNumber(arguments[0], step.x))
        step.kind = EKind::Wait;
    else if (name == "shot" && !rest.empty())
        step = {EKind::Shot, rest};
    else if (name == "quit" && arguments.empty())
        step.kind = EKind::Quit;
    else
        return false;
    return true;
}

} // namespace

bool CoreStepScript::Parse(const std::string& text, std::vector<CoreStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        // A "#" starts a comment anywhere on the line, so no typed, awaited or saved text can
        // contain it.
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        CoreStep step;
        if (!ParseLine(line, step))
        {
            // Putting a blank in front makes RestOf return the whole line, trimmed, for the
            // message.
            error = "line " + std::to_string(number) + ": \"" + RestOf(" " + line, " ") + "\"";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

void CoreStepScript::InstallFromEnvironment()
{
    const char* path = std::getenv(kScriptVariable);
    if (!path || !*path)
        return;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<CoreStep> steps;
    std::string error = "cannot be read";
    // A read failure keeps the message "cannot be read". A parse failure replaces it with the
    // line's error.
    if (!file || !Parse(text.str(), steps, error))
    {
        *GetLog() << LogLevel::Error << "Step script \"" << path << "\": " << error << LogEnd();
        Core::Instance().Shutdown(kFailureExitCode);
        return;
    }
    std::string folder = path;
    const std::size_t slash = folder.rfind('/');
    // The folder keeps its trailing slash so that relative shot paths join it directly. A path
    // without a slash gives "", which leaves shot paths relative.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (!Core::Instance().GetTaskManager()->AddTask(
            MakeIntrusive<CoreStepScript>(std::move(steps), std::move(folder)), 0))
        Core::Instance().Shutdown(kFailureExitCode);
}

CoreStepScript::CoreStepScript(std::vector<CoreStep> steps, std::string folder)
    : Task("CoreStepScript"), m_steps(std::move(steps)), m_folder(std::move(folder))
{
}

CoreStepScript::~CoreStepScript() = default;

bool CoreStepScript::Init()
{
    m_log = MakeIntrusive<StepScriptLog>();
    WatchGlobalLog();
    hgetest::SetFrameCapture(true);
    // The first step's timeout counts from here.
    m_stepStart = Core::Instance().GetSystemTimer()->GetTime();
    *GetLog() << LogLevel::Hint << "Step script started: " << static_cast<int32_t>(m_steps.size()) << " steps"
              << LogEnd();
    return true;
}

void CoreStepScript::OnRemove()
{
    hgetest::SetFrameCapture(false);
}

void CoreStepScript::Execute()
{
    // After a failure or the last step the task does nothing more. A script without quit leaves
    // the game running.
    if (m_failed || m_next >= m_steps.size())
        return;
    // This is checked every frame because GetLog may return another log later. Each log object
    // gets the target only once.
    WatchGlobalLog();
    NoteTopScreen();
    const CoreStep& step = m_steps[m_next];
    if (!Run(step))
    {
        // For a click, calls with phase 0, 1 and 2 move, press and release, and the fourth call
        // (phase 3) completes the step.
        ++m_phase;
        return;
    }
    ++m_next;
    m_phase = 0;
    // The clock restarts for each step, so timeouts and wait steps are measured from that step's
    // start.
    m_stepStart = Core::Instance().GetSystemTimer()->GetTime();
}

void CoreStepScript::WatchGlobalLog()
{
    const IntrusivePtr<Log> log = GetLog();
    if (!log)
        return;
    for (const IntrusivePtr<Log>& watched : m_watchedLogs)
    {
        if (watched == log)
            return;
    }
    log->AddTarget(m_log);
    m_watchedLogs.push_back(log);
}

void CoreStepScript::NoteTopScreen()
{
    const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
    // The raw pointer is compared, so the line is logged only when the top screen changes.
    if (top.Get() == m_topScreen)
        return;
    m_topScreen = top.Get();
    if (top)
        *GetLog() << LogLevel::Hint << "Step script: top screen " << top->GetName() << " (" << top->GetLayoutPath()
                  << ")" << LogEnd();
}

IntrusivePtr<GUIComponent> CoreStepScript::FindUsable(const CoreStep& step)
{
    const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
    IntrusivePtr<GUIComponent> component = top ? top->GetRootComponent()->FindChild(step.text) : nullptr;
    // Only wait-shown tolerates a missing component; a click on a missing name fails at once.
    if (!component && step.kind == CoreStep::EKind::WaitShown)
    {
        // The screen that has it may still be on its way.
        CheckTimeout(step);
        return nullptr;
    }
    if (!component)
    {
        Fail("no component \"" + step.text + "\" on the top screen");
        return nullptr;
    }
    // A person waits while a button stands greyed or hidden (a screen still counting).
    if (!component->IsVisible() || !component->IsEnabled())
    {
        CheckTimeout(step);
        return nullptr;
    }
    return component;
}

void CoreStepScript::CheckTimeout(const CoreStep& step)
{
    const uint64_t waited = Core::Instance().GetSystemTimer()->GetTime() - m_stepStart;
    // The milliseconds waited are compared with seconds times 1000. After "timeout 30", a wait
    // fails after more than 30000.
    if (waited > static_cast<uint64_t>(m_timeoutSeconds) * 1000)
        Fail("waited " + std::to_string(m_timeoutSeconds) + " s in vain for \"" + step.text + "\"");
}

bool CoreStepScript::Run(const CoreStep& step)
{
    using EKind = CoreStep::EKind;
    switch (step.kind)
    {
    case EKind::WaitScreen:
    {
        const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
        if (top && top->GetName() == step.text)
            return true;
        CheckTimeout(step);
        return false;
    }
    case EKind::WaitLog:
    {
        std::size_t index = 0;
        if (m_log->Find(step.text, m_logCursor, index))
        {
            m_logCursor = index + 1;
            return true;
        }
        CheckTimeout(step);
        return false;
    }
    case EKind::Timeout:
        m_timeoutSeconds = step.x;
        return true;
    case EKind::WaitShown:
        return FindUsable(step) != nullptr;
    case EKind::ClickAt:
    case EKind::ClickOn:
    case EKind::ClickCell:
    {
        // Move, press and release in three frames, so that the screen sees the pointer over the
        // component before the button goes down and up.
        if (m_phase == 0)
        {
            int x = step.x;
            int y = step.y;
            if (step.kind == EKind::ClickOn)
            {
                const IntrusivePtr<GUIComponent> component = FindUsable(step);
                if (!component)
                {
                    // Execute increments m_phase after a false result, so -1 comes back as 0.
                    m_phase = -1; // stays in the first phase
                    return false;
                }
                *GetLog() << LogLevel::Hint << "Step script: click " << step.text << LogEnd();
                const Vector3 position = component->GetWorldPosition();
                // This turns centre-based coordinates into window ones. Position (-100, 50) with
                // centre offset (20, 10) gives (320, 360).
                x = kViewCentreX + static_cast<int>(position.x) + component->GetCenterOffset().first;
                y = kViewCentreY + static_cast<int>(position.y) + component->GetCenterOffset().second;
            }
            else if (step.kind == EKind::ClickCell)
            {
                const MapView& view = MapView::Instance();
                const CellPoint cell{static_cast<int16_t>(step.x), static_cast<int16_t>(step.y)};
                // A cell outside the map fails at once, while a cell that is not yet visible is
                // waited for below.
                if (!view.IsInsideMap(cell))
                {
                    Fail("the cell (" + std::to_string(step.x) + ", " + std::to_string(step.y) +
                         ") is not on the screen");
                    return false;
                }
                // A person waits while the view still scrolls (slowly on a busy machine): until the
                // cell is on the screen, and until the camera stands, since a click on a moving
                // map lands on whichever cell has come under the pointer by then.
                if (!view.IsOnScreen(cell) || view.IsScrolling())
                {
                    CheckTimeout(step);
                    m_phase = -1; // stays in the first phase
                    return false;
                }
                const Vector2 point = view.CellToScreen(cell, true);
                x = kViewCentreX + static_cast<int>(std::lround(point.x));
                y = kViewCentreY + static_cast<int>(std::lround(point.y));
            }
            hgetest::InjectMouseMove(x, y);
        }
        else if (m_phase == 1)
            hgetest::InjectMouseButton(kLeftButton, true);
        else if (m_phase == 2)
            hgetest::InjectMouseButton(kLeftButton, false);
        return m_phase == 3;
    }
    case EKind::Key:
        // Phase 0 presses the key, phase 1 releases it, and phase 2 completes the step.
        if (m_phase < 2)
            hgetest::InjectKey(step.x, step.y, m_phase == 0);
        return m_phase == 2;
    case EKind::Type:
    {
        // One character a frame: the keyboard hands the screens one typed character per frame.
        std::size_t start = 0;
        // m_phase characters have been sent already, so that many UTF-8 characters are skipped.
        // The step completes on the call after the last character.
        for (int i = 0; i < m_phase && start < step.text.size(); ++i)
            start = NextCharacter(step.text, start);
        if (start >= step.text.size())
            return true;
        hgetest::InjectText(step.text.substr(start, NextCharacter(step.text, start) - start));
        return false;
    }
    case EKind::KeyDown:
    case EKind::KeyUp:
        hgetest::InjectKey(step.x, step.y, step.kind == EKind::KeyDown);
        return true;
    case EKind::Frames:
        // The step completes on the call with phase N: "frames 3" ends on the fourth call and
        // "frames 0" on the first.
        return m_phase >= step.x;
    case EKind::Wait:
        // The wait counts in the timer's units, the same ones CheckTimeout treats as milliseconds.
        return Core::Instance().GetSystemTimer()->GetTime() - m_stepStart >= static_cast<uint64_t>(step.x);
    case EKind::Shot:
    {
        // The parser guarantees a non-empty path. A leading '/' keeps it as it is; anything else
        // is joined to the script's folder.
        const std::string path = step.text[0] == '/' ? step.text : m_folder + step.text;
        if (!hgetest::SaveLastFrame(path))
        {
            Fail("cannot save the frame as \"" + path + "\"");
            return false;
        }
        *GetLog() << LogLevel::Hint << "Step script: saved " << path << LogEnd();
        return true;
    }
    case EKind::Quit:
        *GetLog() << LogLevel::Hint << "Step script: quit" << LogEnd();
        Core::Instance().Shutdown(0);
        // Returning true moves m_next past quit, so the task does nothing more.
        return true;
    }
    return true;
}

void CoreStepScript::Fail(const std::string& why)
{
    // Setting this stops all later Execute calls. The step is reported counting from 1.
    m_failed = true;
    *GetLog() << LogLevel::Error << "Step script, step " << static_cast<int32_t>(m_next + 1) << ": " << why
              << LogEnd();
    Core::Instance().Shutdown(kFailureExitCode);
}
