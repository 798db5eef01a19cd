#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>
#include <vector>

class GUIComponent;
class Log;
class Screen;
class StepScriptLog;

/// One step of the client's test step script.
struct CoreStep
{
    enum class EKind
    {
        WaitScreen, ///< wait until the named screen is the top screen
        WaitLog,    ///< wait until a log line holding the text is written
        Timeout,    ///< later waits give up after this many seconds
        ClickAt,    ///< left click at a window point
        ClickOn,    ///< left click at the centre of a component of the top screen, by name
        WaitShown,  ///< wait until a component of the top screen is shown and enabled
        ClickCell,  ///< left click at the centre of a battle map cell, through the map view's camera
        Type,       ///< type text into the focused field, one character a frame
        Key,        ///< press and release a key
        KeyDown,    ///< press a key and keep it down
        KeyUp,      ///< release a key
        Frames,     ///< let this many frames pass
        Wait,       ///< let this many milliseconds of the system timer pass
        Shot,       ///< save the last drawn frame as a PNG file
        Quit        ///< end the program as its quit button would (exit code 0)
    };

    EKind kind = EKind::Quit;
    std::string text; ///< screen, log text, component, key name, typed text or file
    int x = 0;        ///< point, cell, seconds, milliseconds or frame count
    int y = 0;
};

/// The client's test-only step script: a file named by the environment variable CORE_STEP_SCRIPT
/// drives the running client as a person would, for the end-to-end test and the headless run
/// command. One step a line ("#" starts a comment):
///   wait-screen NAME      wait until the screen of that name is on top (its transition done)
///   wait-log TEXT         wait for a log line holding TEXT, written after the line the previous
///                         wait-log matched (lines from the script's start count); the log that is
///                         the global one at the time counts, so a battle's own log counts too
///                         (from the frame after it took over)
///   timeout SECONDS       the limit of the waits after it (default 60)
///   click X Y | click NAME   left click at a point, or on the centre of a top-screen component
///                         (waiting while that is hidden or disabled; logged as "Step script:
///                         click NAME" when it goes)
///   wait-shown NAME       wait until the top screen has that component shown and enabled (a
///                         screen come and done counting), without clicking it
///   click-cell X Y        left click on the centre of the battle map's cell (X, Y) where the
///                         map view's camera shows it, once it is on the screen and the camera
///                         stands (a wait)
///   type TEXT             type TEXT (the rest of the line) into the focused field
///   key NAME              press and release a key: space, escape, enter, tab, backspace, a-z, 0-9
///   key-down NAME | key-up NAME   press a key and hold it down, release it
///   frames N              let N frames pass
///   wait MS               let MS milliseconds pass (a moment a person waits, whatever the frame
///                         rate: the battle ignores clicks for a while after some events)
///   shot FILE             save the last frame as PNG (a relative name lies beside the script)
///   quit                  shut the client down with exit code 0
/// A wait that runs out, or a step that cannot run, logs the reason and shuts the client down with
/// exit code 3. Whenever another screen comes on top, the script logs "Step script: top screen "
/// with its name and layout file, so that a run can tell afterwards which screens and boxes it saw.
/// Without the variable nothing is installed.
class CoreStepScript : public Task
{
public:
    /// Reads the steps of a script's text; false with `error` naming the first bad line.
    [[nodiscard]] static bool Parse(const std::string& text, std::vector<CoreStep>& steps, std::string& error);

    /// When CORE_STEP_SCRIPT names a readable, valid script: adds its task (every frame), its log
    /// watch and the frame capture. Else nothing, or a logged error and a shut-down with code 3 for
    /// a script that cannot be read.
    static void InstallFromEnvironment();

    CoreStepScript(std::vector<CoreStep> steps, std::string folder);
    ~CoreStepScript() override;

    [[nodiscard]] bool Init() override;
    void Execute() override;
    void OnRemove() override;

private:
    /// True when the current step is done.
    [[nodiscard]] bool Run(const CoreStep& step);
    /// The named component of the top screen when it is shown and enabled; null while it is not
    /// (the wait's timeout checked), or after failing the script when the screen has no such one.
    [[nodiscard]] IntrusivePtr<GUIComponent> FindUsable(const CoreStep& step);
    /// Logs the top screen when it is another than at the last frame.
    void NoteTopScreen();
    /// Fails the script when the wait that began with the step has run out.
    void CheckTimeout(const CoreStep& step);
    void Fail(const std::string& why);
    /// Adds the line keeper to the global log when that is one it does not watch yet (the battle
    /// puts a log of its own in place of the global one while it runs).
    void WatchGlobalLog();

    std::vector<CoreStep> m_steps;
    std::string m_folder;
    IntrusivePtr<StepScriptLog> m_log;
    /// Every log the line keeper was added to, so that none gets it twice when it comes back.
    std::vector<IntrusivePtr<Log>> m_watchedLogs;
    /// The top screen last logged; only compared, never used.
    const Screen* m_topScreen = nullptr;
    std::size_t m_next = 0;
    /// Frames spent in the current step (the phases of a click or a key).
    int m_phase = 0;
    uint64_t m_stepStart = 0;
    int m_timeoutSeconds = 60;
    std::size_t m_logCursor = 0;
    bool m_failed = false;
};
