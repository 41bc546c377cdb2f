/*
 * Drives the file chooser overlay and the info overlay through their public members as a user
 * would, without running a message loop. FileOverlayFlow pairs a Host with a fresh temporary
 * folder and an overlay. The Host is an editor component that carries the context look-and-feel
 * and holds a full-size surface. The overlay's commit callback records each file and returns
 * `reply`: an empty reply lets the overlay close, and any other text keeps it open showing that
 * text. Tests type text, fire the change callback and perform, then read back the status, listing,
 * folder and button text. Typed tests run the shared Escape and placement behaviour against both
 * overlay types.
 */
#include "ui/context/ContextLookAndFeel.h"
#include "ui/context/FileOverlay.h"
#include "ui/context/InfoOverlay.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using orvanta::context::FileOverlay;
using orvanta::context::InfoOverlay;

namespace
{
    // Status and hint texts are compared exactly, so any change of wording in the overlay has to
    // be repeated here.
    const juce::String blankMessage = "Enter a name or select a file first.";
    const juce::String existsMessage = "This file already exists. Click OVERWRITE to replace it.";
    const juce::String notFoundMessage = "File not found. Select a file or check the path.";
    const juce::String emptyHint = "No matching files in this folder. Paste a file path or use UP to browse.";
    const juce::String browseHint = "Double-click a folder to open it, or paste a full file path below.";

    /** An editor-like pair: the overlays attach beside the surface, inside the editor. */
    struct Host
    {
        // The surface fills the editor at 1200 x 880, so an overlay laid over it gets these exact
        // bounds; the placement, close-button and pixel tests below depend on these numbers. The
        // surface finds the look-and-feel through its parent editor.
        Host()
        {
            editor.setLookAndFeel (&lf);
            editor.setSize (1200, 880);
            surface.setBounds (0, 0, 1200, 880);
            editor.addAndMakeVisible (surface);
        }

        // Members are destroyed surface first, then editor, then lf; clearing the editor's
        // look-and-feel first leaves no component referring to lf when lf goes.
        ~Host() { editor.setLookAndFeel (nullptr); }

        orvanta::context::LookAndFeel lf;
        juce::Component editor;
        juce::Component surface;
    };

    // Creates any missing parent folders and writes a small XML body, so the file exists and is
    // non-empty; returning f lets a caller create and keep the path in one line.
    juce::File makeFile (const juce::File& f)
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("<PARAMETERS/>");
        return f;
    }

    // Each test gets its own Host, overlay and empty temporary folder; dir is initialised from its
    // member initialiser before the constructor body creates it on disk.
    struct FileOverlayFlow : ::testing::Test
    {
        FileOverlayFlow() { dir.createDirectory(); }

        ~FileOverlayFlow() override
        {
            // The overlay goes first, while the folder it was browsing still exists; then the
            // folder and everything the test created in it are removed.
            overlay.reset();
            dir.deleteRecursively();
        }

        // Most tests browse the fixture's own folder.
        void open (bool saveMode) { open (saveMode, dir); }

        void open (bool saveMode, const juce::File& folder)
        {
            // Every commit is recorded and answered with reply: an empty reply lets the overlay
            // close, while text keeps it open and shows that text, as the overwrite test shows.
            // The "*.xml" filter drives both the listing and the extension the save mode forces
            // onto typed names.
            overlay->open (host.surface, "TITLE", folder, "*.xml", saveMode,
                           [this] (const juce::File& f)
                           {
                committed.push_back (f);
                return reply;
            });
        }

        // The framework delivers text-change notifications from the message loop, which the tests do
        // not run: deliver it here the way the loop would.
        void type (const juce::String& text)
        {
            // Calling onTextChange directly requires the overlay to have set that callback; an
            // empty std::function would throw std::bad_function_call.
            overlay->nameField.setText (text, true);
            overlay->nameField.onTextChange();
        }

        void enter (const juce::String& text)
        {
            type (text);
            // perform runs the commit step on the current name; afterwards status(), committed and
            // isVisible show whether it warned, refused, navigated or closed.
            overlay->perform();
        }

        juce::String status() const { return overlay->statusLabel.getText(); }

        juce::StringArray listedNames() const
        {
            juce::StringArray names;
            // Names come in the overlay's own listing order, which the ordering test checks.
            for (const auto& f : overlay->listing)
                names.add (f.getFileName());
            return names;
        }

        // A fresh Uuid gives every test its own folder under the system temporary directory, so
        // tests never see each other's files.
        juce::File dir =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-overlay-" + juce::Uuid().toString());
        Host host;
        std::unique_ptr<FileOverlay> overlay = std::make_unique<FileOverlay>();
        std::vector<juce::File> committed;
        juce::String reply;
    };

    // Builds a two-click mouse event on c at its origin, from the main mouse source, with the
    // event and mouse-down times both set to now and no drag.
    juce::MouseEvent doubleClickOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 2, false };
    }
}

// Each entry is empty once the surrounding spaces and a pair of double or single quotes are taken
// off. For " ' ' " the outer spaces go, then the quotes, leaving one space that trims to nothing.
// Every entry must give blankMessage, keep the overlay open and commit nothing in either mode.
TEST_F (FileOverlayFlow, BlankEntriesAreRejectedInBothModes)
{
    for (const auto saveMode : { true, false })
        for (const auto* text : { "", "   ", "\"\"", "\"   \"", " ' ' " })
        {
            // Reopening before each entry starts every case from a freshly opened overlay.
            open (saveMode);
            enter (text);
            EXPECT_EQ (status(), blankMessage) << "[" << text << "] save " << saveMode;
            EXPECT_TRUE (overlay->isVisible());
        }

    EXPECT_TRUE (committed.empty());
}

// Save mode resolves typed text against the browsed folder. Surrounding spaces and quotes are
// stripped, "~" means the home folder and ".." segments are resolved. Whatever follows a dot in
// the name is replaced by ".xml", so "Room 2.5 long" loses ".5 long" and becomes "Room 2.xml". The
// callback only records the file, so nothing is written, not even in the home folder.
TEST_F (FileOverlayFlow, SaveResolvesTypedNamesAndPaths)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Makes the sub folder exist, so "sub/Deep" and the pasted path point into a real folder.
    makeFile (dir.getChildFile ("sub/Keep.txt"));

    const struct
    {
        juce::String typed;
        juce::File expected;
    } rows[] {
        { "Warm Room", dir.getChildFile ("Warm Room.xml") },
        { "Room 2.5 long", dir.getChildFile ("Room 2.xml") },
        { "Bright Hall.txt", dir.getChildFile ("Bright Hall.xml") },
        { "  Padded  ", dir.getChildFile ("Padded.xml") },
        { "sub/Deep", dir.getChildFile ("sub/Deep.xml") },
        { "sub/../Back", dir.getChildFile ("Back.xml") },
        { "\"" + dir.getChildFile ("sub/Pasted.xml").getFullPathName() + "\"", dir.getChildFile ("sub/Pasted.xml") },
        { "'" + dir.getChildFile ("Single").getFullPathName() + "'", dir.getChildFile ("Single.xml") },
        { "~/Velmora Probe", home.getChildFile ("Velmora Probe.xml") },
    };

    for (const auto& row : rows)
    {
        open (true);
        committed.clear();
        enter (row.typed);
        // ASSERT stops at the first row that does not commit, printing the status text that
        // explains why.
        ASSERT_EQ (committed.size(), 1u) << row.typed << ": " << status();
        EXPECT_EQ (committed.front(), row.expected) << row.typed;
        EXPECT_FALSE (overlay->isVisible()) << row.typed;
    }
}

// Load mode takes the text as typed: no ".xml" is added, so "Hall" is not found, while a quoted
// full path works once its quotes are stripped. Every failure, whether the file or its folder is
// missing, shows notFoundMessage and commits nothing.
TEST_F (FileOverlayFlow, LoadNeedsAnExistingFileAsTyped)
{
    const auto hall = makeFile (dir.getChildFile ("Hall.xml"));

    const struct
    {
        juce::String typed;
        bool commits;
    } rows[] {
        { "Hall.xml", true },
        { "\"" + hall.getFullPathName() + "\"", true },
        { "Hall", false },
        { "Missing.xml", false },
        { dir.getChildFile ("nowhere/Hall.xml").getFullPathName(), false },
    };

    for (const auto& row : rows)
    {
        open (false);
        committed.clear();
        enter (row.typed);

        if (row.commits)
        {
            ASSERT_EQ (committed.size(), 1u) << row.typed;
            EXPECT_EQ (committed.front(), hall);
        }
        else
        {
            EXPECT_TRUE (committed.empty()) << row.typed;
            EXPECT_EQ (status(), notFoundMessage) << row.typed;
        }
    }
}

// Hall.xml exists, so the first "Hall" only warns and arms OVERWRITE. Editing the text disarms it,
// and the next perform warns again. A refusing reply still leaves the commit recorded, and a later
// perform with an empty reply commits a second time and closes.
TEST_F (FileOverlayFlow, OverwriteIsConfirmedOnlyForTheNameThatWasWarned)
{
    const auto hall = makeFile (dir.getChildFile ("Hall.xml"));
    open (true);

    enter ("Hall");
    EXPECT_TRUE (committed.empty());
    EXPECT_EQ (status(), existsMessage);
    EXPECT_EQ (overlay->commitButton.getButtonText(), "OVERWRITE");

    // One more character disarms the warning, even one that resolves to the same file.
    type ("Hall ");
    EXPECT_EQ (overlay->commitButton.getButtonText(), "SAVE PRESET");
    overlay->perform();
    EXPECT_TRUE (committed.empty());
    EXPECT_EQ (status(), existsMessage);

    // A refused commit keeps the overlay open with the action's text and the warning armed.
    reply = "Save in the user preset folder shown above.";
    // The click goes through commitButton.onClick rather than perform, and commits because the
    // second warning armed the button again.
    overlay->commitButton.onClick();
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_EQ (committed.back(), hall);
    EXPECT_EQ (status(), reply);
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (overlay->commitButton.getButtonText(), "OVERWRITE");

    reply.clear();
    overlay->perform();
    EXPECT_EQ (committed.size(), 2u);
    EXPECT_FALSE (overlay->isVisible());

    // Reopening starts disarmed.
    open (true);
    enter ("Hall");
    EXPECT_EQ (committed.size(), 2u);
    EXPECT_EQ (status(), existsMessage);
}

// Text naming an existing folder opens that folder in either mode and commits nothing; this holds
// after quotes, "." and ".." are resolved. "/.." stops at the root, and three ".." steps from Sub
// Folder land on the grandparent of dir. The path label shows the opened folder's full path.
TEST_F (FileOverlayFlow, FolderNamesOpenTheFolderInsteadOfCommitting)
{
    const auto sub = dir.getChildFile ("Sub Folder");
    makeFile (sub.getChildFile ("Inner.xml"));
    // Archive.xml is made a directory, not a file, for the save-mode row that types "Archive".
    dir.getChildFile ("Archive.xml").createDirectory();

    const struct
    {
        bool saveMode;
        juce::String typed;
        juce::File opens;
    } rows[] {
        { true, "Sub Folder", sub },
        { false, "Sub Folder", sub },
        { false, "\"" + sub.getFullPathName() + "\"", sub },
        { true, "Sub Folder/..", dir },
        { false, "Sub Folder/.", sub },
        { false, "/..", juce::File ("/") },
        { false, "Sub Folder/../../..", dir.getParentDirectory().getParentDirectory() },
        // The extension rule must not hand a folder to the save action.
        { true, "Archive", dir.getChildFile ("Archive.xml") },
#if JUCE_WINDOWS
        // Backslashes, and a drive letter with either slash.
        { true, "Sub Folder\\..", dir },
        { false, sub.getFullPathName().replaceCharacter ('\\', '/'), sub },
        { false, sub.getFullPathName() + "\\.\\..\\Sub Folder", sub },
        { false, sub.getFullPathName().substring (0, 2) + "\\..", juce::File (sub.getFullPathName().substring (0, 3)) },
#endif
    };

    for (const auto& row : rows)
    {
        open (row.saveMode);
        enter (row.typed);
        // currentDir and pathLabel both follow the opened folder, and the overlay stays up for
        // further browsing.
        EXPECT_EQ (overlay->currentDir, row.opens) << row.typed;
        EXPECT_EQ (overlay->pathLabel.getText(), row.opens.getFullPathName());
        EXPECT_TRUE (overlay->isVisible());
    }

    EXPECT_TRUE (committed.empty());
}

// UP moves to the parent folder; at the filesystem root, which has no parent, it stays where it
// is.
TEST_F (FileOverlayFlow, UpGoesToTheParentAndStaysAtTheRoot)
{
    const auto sub = dir.getChildFile ("sub");
    sub.createDirectory();

    open (false, sub);
    overlay->upButton.onClick();
    EXPECT_EQ (overlay->currentDir, dir);

    const juce::File root ("/");
    open (false, root);
    overlay->upButton.onClick();
    EXPECT_EQ (overlay->currentDir, root);
}

// Folders come before files, and each group is sorted without regard to case, with numbers
// compared by value, so "a2" precedes "A10". Hidden entries starting with a dot are listed, and
// "notes.txt" is left out by the "*.xml" filter. A non-empty listing shows browseHint.
TEST_F (FileOverlayFlow, ListsFoldersFirstThenMatchingFilesInNaturalOrder)
{
    for (const auto* name : { "b.xml", "A10.xml", "a2.xml", ".hidden.xml", "notes.txt" })
        makeFile (dir.getChildFile (name));
    for (const auto* name : { "Zeta", "alpha", ".cache" })
        dir.getChildFile (name).createDirectory();

    open (false);
    EXPECT_EQ (listedNames().joinIntoString ("|"), ".cache|alpha|Zeta|.hidden.xml|a2.xml|A10.xml|b.xml");
    EXPECT_EQ (status(), browseHint);
}

// Each folder holds "other.txt", which the filter hides, so a folder with nothing else lists
// nothing and shows emptyHint. Adding a subfolder makes the listing non-empty and switches the
// status to browseHint.
TEST_F (FileOverlayFlow, EmptyFolderHint)
{
    const struct
    {
        const char* folder;
        bool withSubFolder;
        juce::String hint;
    } rows[] {
        { "empty", false, emptyHint },
        { "only-folder", true, browseHint },
    };

    for (const auto& row : rows)
    {
        const auto folder = dir.getChildFile (row.folder);
        makeFile (folder.getChildFile ("other.txt"));
        if (row.withSubFolder)
            folder.getChildFile ("inner").createDirectory();

        open (false, folder);
        EXPECT_EQ (status(), row.hint) << row.folder;
    }
}

// Folders list first, so row 0 is Folder and row 1 is Name.xml. Selecting a folder leaves the
// typed name alone; selecting a file puts its whole name, extension included, into the field.
TEST_F (FileOverlayFlow, SelectingAFileRowFillsTheNameWithItsExtension)
{
    dir.getChildFile ("Folder").createDirectory();
    makeFile (dir.getChildFile ("Name.xml"));
    open (true);
    type ("typed");

    overlay->list.selectRow (0);
    EXPECT_EQ (overlay->nameField.getText(), "typed");

    overlay->list.selectRow (1);
    EXPECT_EQ (overlay->nameField.getText(), "Name.xml");
}

// Double-clicking the file row commits it only in load mode, and double-clicking the folder row
// opens it in both modes. Across both passes exactly one commit happens, of Name.xml.
TEST_F (FileOverlayFlow, DoubleClicks)
{
    const auto folder = dir.getChildFile ("Folder");
    folder.createDirectory();
    const auto file = makeFile (dir.getChildFile ("Name.xml"));

    for (const auto saveMode : { true, false })
    {
        open (saveMode);
        committed.clear();
        overlay->list.selectRow (1);
        overlay->listBoxItemDoubleClicked (1, doubleClickOn (overlay->list));
        EXPECT_EQ (committed.size(), saveMode ? 0u : 1u) << "save " << saveMode;

        open (saveMode);
        overlay->listBoxItemDoubleClicked (0, doubleClickOn (overlay->list));
        EXPECT_EQ (overlay->currentDir, folder);
    }

    EXPECT_EQ (committed, std::vector<juce::File> { file });
}

// Opening sets the button text and placeholder for the mode and clears text left from an earlier
// open. A missing folder is created only in save mode, and a default-constructed File falls back
// to the user's documents folder.
TEST_F (FileOverlayFlow, OpenConfiguresTheOverlayForItsMode)
{
    const struct
    {
        bool saveMode;
        const char* button;
        const char* placeholder;
    } rows[] {
        { true, "SAVE PRESET", "Preset name" },
        { false, "LOAD", "Select a file or paste a full path" },
    };

    for (const auto& row : rows)
    {
        open (row.saveMode);
        type ("left over");
        open (row.saveMode);
        EXPECT_EQ (overlay->commitButton.getButtonText(), juce::String (row.button));
        EXPECT_EQ (overlay->nameField.getTextToShowWhenEmpty(), juce::String (row.placeholder));
        EXPECT_TRUE (overlay->nameField.isEmpty());
    }

    const auto missing = dir.getChildFile ("new/presets");
    open (false, missing);
    EXPECT_FALSE (missing.exists());
    open (true, missing);
    EXPECT_TRUE (missing.isDirectory());

    open (true, juce::File());
    EXPECT_EQ (overlay->currentDir, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

// Close hides the overlay without committing, even with the name of an existing file typed, and
// leaves it a child of the editor.
TEST_F (FileOverlayFlow, CloseButtonDismissesWithoutCommitting)
{
    makeFile (dir.getChildFile ("Hall.xml"));
    open (false);
    type ("Hall.xml");
    overlay->closeButton.onClick();
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_EQ (overlay->getParentComponent(), &host.editor);
    EXPECT_TRUE (committed.empty());
}

//==============================================================================
namespace
{
    // Delivers a key as a window would: to the focused component, then up its parents until one
    // takes it.
    bool deliverKey (juce::Component& focused, const juce::KeyPress& key)
    {
        // Stops at the first component whose keyPressed returns true and reports true; false means
        // no component on the chain took the key.
        for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                return true;
        return false;
    }

    // Declared only; each overlay type has its own specialisation, so typed tests open either one
    // the same way.
    template <typename Overlay>
    void openOverlay (Overlay& overlay, juce::Component& parent);

    template <>
    void openOverlay (FileOverlay& overlay, juce::Component& parent)
    {
        // Load mode on the temporary folder, with a callback that accepts any file.
        overlay.open (parent, "T", juce::File::getSpecialLocation (juce::File::tempDirectory), "*.xml", false,
                      [] (const juce::File&) { return juce::String(); });
    }

    template <>
    void openOverlay (InfoOverlay& overlay, juce::Component& parent)
    {
        overlay.open (parent, "T", "B");
    }

    // An empty fixture; TYPED_TEST_SUITE below runs every OverlayShell test once for each type in
    // OverlayTypes.
    template <typename Overlay>
    struct OverlayShell : ::testing::Test
    {};

    using OverlayTypes = ::testing::Types<FileOverlay, InfoOverlay>;
    TYPED_TEST_SUITE (OverlayShell, OverlayTypes, ::testing::internal::DefaultNameGenerator);
}

// Escape is delivered to the close button and climbs its parents to the overlay, which takes only
// Escape without modifiers. Shift, Command or Alt with Escape is taken by no component on the
// chain, so deliverKey returns false and the overlay stays open. A plain letter sent to the
// overlay is not taken either.
TYPED_TEST (OverlayShell, OnlyAPlainEscapeClosesIt)
{
    const struct
    {
        juce::ModifierKeys modifiers;
        bool closes;
    } rows[] {
        { {}, true },
        { juce::ModifierKeys::shiftModifier, false },
        { juce::ModifierKeys::commandModifier, false },
        { juce::ModifierKeys::altModifier, false },
    };

    // One overlay is reopened for every row, so each row starts visible.
    Host host;
    TypeParam overlay;

    for (const auto& row : rows)
    {
        openOverlay (overlay, host.surface);
        const juce::KeyPress key (juce::KeyPress::escapeKey, row.modifiers, 0);
        EXPECT_EQ (deliverKey (overlay.closeButton, key), row.closes) << row.modifiers.getRawFlags();
        EXPECT_EQ (overlay.isVisible(), ! row.closes) << row.modifiers.getRawFlags();
    }

    openOverlay (overlay, host.surface);
    EXPECT_FALSE (deliverKey (overlay, juce::KeyPress ('a')));
    EXPECT_TRUE (overlay.isVisible());
}

// The overlay attaches to the surface's parent rather than the surface, covers the surface's
// bounds and copies its 1.5x transform, so it appears at the surface's scale. It also sits above
// every other child of the editor.
TYPED_TEST (OverlayShell, LiesOverTheParentAtItsScale)
{
    Host host;
    TypeParam overlay;
    const auto scale = juce::AffineTransform::scale (1.5f);
    host.surface.setTransform (scale);

    openOverlay (overlay, host.surface);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getParentComponent(), &host.editor);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1200, 880));
    EXPECT_EQ (overlay.getTransform(), scale);
    EXPECT_EQ (host.editor.getIndexOfChildComponent (&overlay), host.editor.getNumChildComponents() - 1);

    // Opening again does not add a second copy, and a parent without a parent hosts it itself.
    openOverlay (overlay, host.surface);
    // Two children: the surface and the single overlay.
    EXPECT_EQ (host.editor.getNumChildComponents(), 2);

    juce::Component lone;
    lone.setLookAndFeel (&host.lf);
    lone.setSize (600, 440);
    // Reopening on lone moves the overlay there and drops the earlier scale, since lone has no
    // transform.
    openOverlay (overlay, lone);
    EXPECT_EQ (overlay.getParentComponent(), &lone);
    EXPECT_EQ (overlay.getTransform(), juce::AffineTransform());
    // The overlay is detached and lone's look-and-feel is cleared before the locals are destroyed
    // in reverse order, host last.
    lone.removeChildComponent (&overlay);
    lone.setLookAndFeel (nullptr);
}

// Closing hides the info overlay; reopening shows it with the new title and body in place of the
// old ones. Over the 1200 x 880 host the close button sits at 744, 644 with a size of 144 x 56.
TEST (InfoOverlay, CloseButtonHidesAndAReopenReplacesTheTexts)
{
    Host host;
    InfoOverlay overlay;
    overlay.open (host.surface, "FONT NOTICE", "first");
    overlay.closeButton.onClick();
    EXPECT_FALSE (overlay.isVisible());

    overlay.open (host.surface, "ABOUT", "second");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.title, "ABOUT");
    EXPECT_EQ (overlay.body, "second");
    EXPECT_EQ (overlay.closeButton.getBounds(), juce::Rectangle<int> (744, 644, 144, 56));
}

// Sixty repeated sentences give a body far taller than the panel. The overlay is rendered into an
// image and light pixels are counted. The 576 x 340 body area at 312, 260 must hold over a
// thousand, and the 420 x 22 strip at 312, 618 must hold none, so no text spills below the body's
// area.
TEST (InfoOverlay, ALongBodyStaysInsideThePanel)
{
    Host host;
    InfoOverlay overlay;
    juce::String body;
    for (int i = 0; i < 60; ++i)
        body << "Line " << i << " of a body far too long for the panel it is drawn on. ";

    overlay.open (host.surface, "ABOUT", body);
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), false, 1.0f);

    // Ink is light; the panel and the backdrop are dark. The strip under the body's area holds
    // no text, while the body's area does.
    const auto inkPixels = [&image] (juce::Rectangle<int> r)
    {
        int n = 0;
        // A pixel counts as ink when its brightness is above 0.6; the dark panel and backdrop stay
        // below that.
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return n;
    };

    EXPECT_GT (inkPixels ({ 312, 260, 576, 340 }), 1000);
    EXPECT_EQ (inkPixels ({ 312, 618, 420, 22 }), 0);
}

// The overlays need orvanta::context::LookAndFeel. Under a LookAndFeel_V4 the file overlay throws
// std::bad_cast when opened, while the info overlay opens and throws only when painting.
TEST (OverlayLookAndFeel, AnotherLookAndFeelIsRejected)
{
    juce::LookAndFeel_V4 other;
    // No Host here, because the editor must carry a different look-and-feel.
    juce::Component editor, surface;
    editor.setLookAndFeel (&other);
    editor.addAndMakeVisible (surface);
    surface.setSize (1200, 880);

    FileOverlay files;
    EXPECT_THROW (openOverlay (files, surface), std::bad_cast);

    InfoOverlay info;
    openOverlay (info, surface);
    juce::Image image (juce::Image::ARGB, 1200, 880, true);
    juce::Graphics g (image);
    EXPECT_THROW (info.paint (g), std::bad_cast);

    // Detaches the surface and any attached overlay before the locals are destroyed, then clears
    // the look-and-feel before other goes.
    editor.removeAllChildren();
    editor.setLookAndFeel (nullptr);
}

// A focused name field takes typing, but plain Escape must still close the overlay; Shift-Escape
// does not close it, and the letter goes into the field.
TEST (FileOverlayKeys, EscapeClosesItEvenFromTheNameField)
{
    Host host;
    FileOverlay overlay;

    const struct
    {
        juce::KeyPress key;
        bool closes;
    } rows[] {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress ('a', {}, 'a'), false },
    };

    for (const auto& row : rows)
    {
        openOverlay (overlay, host.surface);
        // Each row reopens first, which empties the field, so the final "a" comes from the last
        // row alone.
        deliverKey (overlay.nameField, row.key);
        EXPECT_EQ (overlay.isVisible(), ! row.closes) << row.key.getTextDescription();
    }

    EXPECT_EQ (overlay.nameField.getText(), "a");   // typing still reaches the field
}
