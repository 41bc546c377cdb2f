// The Standalone's application. It answers --help and --version, and checks that there is a display
// to open its window on, before anything opens a window or probes the audio devices: the
// framework's stock application asks for the primary display and crashes where there is none (no
// X server, an unreachable DISPLAY, or X libraries missing).

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace vlm
{
    namespace
    {
        enum class ExitStatus
        {
            ok = 0,
            failed = 1,
            usage = 2
        };

        juce::String helpText (const juce::File& settingsFile)
        {
            return juce::String ("Velmora ") + JucePlugin_VersionString + R"(: the four-band reverb as an application, with its editor.

usage: velmora [--help | --version]

Velmora opens its window on the desktop and plays through the audio device chosen under
Options > Audio/MIDI Settings... (on Linux ALSA or JACK; under PipeWire, start it as
pw-jack velmora). It keeps that choice in )"
                   + settingsFile.getFullPathName() + R"(.

  --help     this text
  --version  the version
)";
        }

        /** Words the system itself may add when it starts an application bundle. */
        bool isSystemArgument (const juce::String& arg)
        {
            return arg.startsWith ("-psn_") || arg.startsWith ("-NS") || arg.startsWith ("-Apple");
        }

        /** A Windows program built as a windowed one has no console: what it prints reaches the
            command prompt it was started from only once it attaches to that prompt's console. */
        void printToStartingConsole()
        {
           #if JUCE_WINDOWS
            FILE* reopened = nullptr;
            if (AttachConsole (ATTACH_PARENT_PROCESS))
            {
                reopened = std::freopen ("CONOUT$", "w", stdout);
                reopened = std::freopen ("CONOUT$", "w", stderr);
            }
            juce::ignoreUnused (reopened);
           #endif
        }

        /** Why no window can be opened, in one line, with a hint where the platform has one. */
        juce::String missingDisplayText()
        {
            juce::String text = "cannot open a window: no graphical display";

           #if JUCE_LINUX || JUCE_BSD
            const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

            if (display.isEmpty())
                text << " (DISPLAY is not set: run it in a desktop session, or set DISPLAY to an X display)";
            else
                text << " (DISPLAY=" << display << " cannot be reached, or the X11 libraries are missing)";
           #endif

            return text;
        }
    }

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        StandaloneApp()
        {
            // Where the framework's stock application keeps its settings, so a user's audio setup
            // carries over.
            settings.applicationName = getApplicationName();
            settings.filenameSuffix = ".settings";
            settings.osxLibrarySubFolder = "Application Support";
           #if JUCE_LINUX || JUCE_BSD
            settings.folderName = "~/.config";
           #endif
            appProperties.setStorageParameters (settings);
        }

        const juce::String getApplicationName() override { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            const auto args = getCommandLineParameterArray();
            if (! args.isEmpty())
                printToStartingConsole();

            for (const auto& arg : args)
            {
                if (arg == "--help" || arg == "-h")
                    return finish (ExitStatus::ok, helpText (settings.getDefaultFile()), std::cout);

                if (arg == "--version")
                    return finish (ExitStatus::ok, getApplicationName() + " " + getApplicationVersion() + "\n", std::cout);

                if (! isSystemArgument (arg))
                    return finish (ExitStatus::usage,
                                   "velmora: unknown " + juce::String (arg.startsWith ("-") ? "option" : "argument") + " '" + arg
                                       + "' (see velmora --help)\n",
                                   std::cerr);
            }

            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                return finish (ExitStatus::failed, "velmora: " + missingDisplayText() + "\n", std::cerr);

            mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                appProperties.getUserSettings(), false);
            mainWindow->setVisible (true);
        }

        void shutdown() override
        {
            mainWindow = nullptr;
            appProperties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (mainWindow != nullptr)
                mainWindow->pluginHolder->savePluginState();

            // A modal menu or dialog closes first; the quit is asked again once it has.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100,
                                             []
                                             {
                    if (auto* app = JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
            else
            {
                quit();
            }
        }

    private:
        void finish (ExitStatus status, const juce::String& text, std::ostream& stream)
        {
            stream << text << std::flush;
            setApplicationReturnValue ((int) status);
            quit();
        }

        juce::PropertiesFile::Options settings;
        juce::ApplicationProperties appProperties;
        std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new vlm::StandaloneApp();
}
