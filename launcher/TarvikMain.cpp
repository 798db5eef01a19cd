#include "launcher/ClientStart.h"
#include "launcher/CommandLine.h"
#include "launcher/ConsoleProgress.h"
#include "launcher/FormDriver.h"
#include "launcher/MainForm.h"
#include "launcher/Maintenance.h"
#include "platform/os/InstanceBlock.h"
#include "platform/os/Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kInstanceBlockName = "LauncherHalvern";

void OnRaiseCheck(void* form)
{
    if (platform::InstanceBlock::TakeRaiseRequest())
        static_cast<launcher::MainForm*>(form)->Raise();
    // The web browsers started for the account pages.
    platform::ReapEndedChildren();
    Fl::repeat_timeout(0.25, OnRaiseCheck, form);
}

// The launcher's own file and its folder (ending with "/"), which becomes the current folder.
void FindProgramFolder(const char* argument0, std::string& launcherPath, std::string& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(argument0, error);
    launcherPath = self.string();
    programFolder = self.parent_path().string();
    if (programFolder.empty() || programFolder.back() != '/')
        programFolder += '/';
    fs::current_path(programFolder, error);
}

// Opens the X display for FLTK; false, without ending the program as FLTK would, when there is none.
bool OpenDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    fl_open_display(display);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);

    std::string launcherPath;
    std::string programFolder;
    FindProgramFolder(argc > 0 ? argv[0] : "tarvik", launcherPath, programFolder);

    // A maintenance command line that cannot work is refused before anything is written.
    const launcher::LauncherSwitches switches = launcher::ParseSwitches(arguments);
    if (std::string error; !launcher::CheckMaintenanceArguments(switches, arguments, programFolder, error))
    {
        std::fprintf(stderr, "tarvik: %s\n", error.c_str());
        return 1;
    }

    // A second launcher asks the first to come to the front and ends.
    platform::InstanceBlock block;
    if (block.Open(kInstanceBlockName) == platform::InstanceBlock::EOpenResult::OtherRuns)
        return 0;
    platform::InstanceBlock::InstallRaiseHandler();

    if (!OpenDisplay())
    {
        // The maintenance modes need no window: whoever prepares an update may run them anywhere.
        if (switches.mk || switches.compare)
        {
            launcher::ConsoleProgress progress;
            const int exitCode = launcher::RunMaintenanceMode(switches, arguments, programFolder, progress);
            // A log that cannot be written is reported where that fails.
            static_cast<void>(progress.Log().Save(programFolder));
            return exitCode;
        }
        std::fprintf(stderr, "tarvik: cannot open the display; run it under Xvfb on a machine without one\n");
        return 1;
    }

    Fl_Window::default_xclass(launcher::MainForm::kApplicationTitle);
    auto form = std::make_unique<launcher::MainForm>(arguments, programFolder, launcherPath);
    form->Show();
    block.SetWindowId(static_cast<std::uint32_t>(form->WindowId()));
    Fl::add_timeout(0.25, OnRaiseCheck, form.get());

    std::unique_ptr<launcher::FormDriver> driver;
    if (const char* script = std::getenv("TARVIK_FORM_SCRIPT"); script && *script)
    {
        std::vector<std::string> steps;
        if (!launcher::FormDriver::LoadScript(script, steps))
            return 1;
        driver = std::make_unique<launcher::FormDriver>(*form, std::move(steps));
        driver->Start();
    }

    Fl::run();
    Fl::remove_timeout(OnRaiseCheck, form.get());
    form->FormDestroy();
    int exitCode = form->ExitCode();
    if (driver && driver->Failed())
        exitCode = 3;
    if (form->HasClientStart() && !launcher::StartClient(programFolder, form->ClientArguments(), block))
        exitCode = 1;
    return exitCode;
}
