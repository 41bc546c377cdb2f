/*
 * Runs an in-window browse-and-type file chooser on shared state: currentDir and listing describe
 * the folder shown, overwriteArmed holds a pending overwrite confirmation, and onCommit is the
 * owner's action. open() stores the request, places and styles the overlay and calls refresh(),
 * which rebuilds listing with sorted folders ahead of sorted matching files. Selecting a file
 * copies its name into nameField. perform() resolves that text against currentDir, descends into
 * folders, and in save mode applies the pattern's extension and asks once before overwriting.
 * commit() runs the action and hides the overlay when it returns no message.
 */
#include "ui/context/FileOverlay.h"

#include "ui/context/OverlaySupport.h"

#include <algorithm>

namespace orvanta::context
{
    namespace
    {
        // Natural, case-insensitive order by file name, so "take2" sorts before "take10".
        void sortByName (juce::Array<juce::File>& files)
        {
            std::sort (files.begin(), files.end(),
                       [] (const juce::File& a, const juce::File& b)
                       { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
        }

        /** Folds "." and ".." segments of an absolute path, never above the root. The framework
            folds them only in part, and a ".." past the root makes its path relative to the working
            folder; left in, "sub/.." would also show as the folder's path and UP would lead into sub. */
        juce::String withoutDotSegments (const juce::String& path)
        {
            // Example: "/a/b/../c/./d" splits into "", a, b, .., c, ., d and folds to "/a/c/d";
            // "/.." keeps only the root and returns "/".
            const auto sep = juce::File::getSeparatorString();
            const auto parts = juce::StringArray::fromTokens (path, sep, {});

            // A path without dot segments comes back unchanged, including any empty segments from
            // doubled separators.
            if (! parts.contains (".") && ! parts.contains (".."))
                return path;

            juce::StringArray kept;
            kept.add (parts[0]);   // "" before a Unix root, or a drive such as "C:"

            for (int i = 1; i < parts.size(); ++i)
            {
                // The kept.size() > 1 test stops ".." from removing the root part, so surplus ".."
                // segments are dropped.
                if (parts[i] == ".." && kept.size() > 1)
                    kept.remove (kept.size() - 1);
                else if (parts[i].isNotEmpty() && parts[i] != "." && parts[i] != "..")
                    kept.add (parts[i]);
            }

            // When only the root is left, the separator is appended to give "/" or a drive root.
            return kept.size() > 1 ? kept.joinIntoString (sep) : kept[0] + sep;
        }

        juce::File resolve (const juce::String& typed, const juce::File& base)
        {
            const auto sep = juce::File::getSeparatorString();
            juce::String path;

           #if JUCE_WINDOWS
            // Windows takes either slash between names; the folding below splits at its own.
            const auto entry = typed.replaceCharacter ('/', '\\');
           #else
            const auto& entry = typed;
           #endif

            // A leading ~ means the home folder and an absolute path stands as typed; anything
            // else is relative to base, so "../x.preset" under "/u/docs" becomes "/u/x.preset"
            // after folding.
            if (entry.startsWithChar ('~'))
                path = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + sep + entry.substring (1);
            else if (juce::File::isAbsolutePath (entry))
                path = entry;
            else
                path = base.getFullPathName() + sep + entry;

            return juce::File (withoutDotSegments (path));
        }
    }

    // Built hidden and focusable so keyPressed can catch Escape; open() applies the look-and-feel
    // styling.
    FileOverlay::FileOverlay()
    {
        setComponentID ("contextFiles");
        setVisible (false);
        setWantsKeyboardFocus (true);

        nameField.setComponentID ("contextFileName");
        nameField.setMultiLine (false);
        commitButton.setComponentID ("contextFileCommit");
        closeButton.setComponentID ("contextFileClose");

        for (auto* child : std::initializer_list<juce::Component*> { &list, &nameField, &statusLabel, &pathLabel, &commitButton,
                                                                     &closeButton, &upButton })
            addAndMakeVisible (child);

        list.setRowHeight (36);
        list.setOutlineThickness (0);

        // Any edit disarms a pending overwrite, so changing the name after the warning needs a new
        // confirmation.
        nameField.onTextChange = [this]
        {
            overwriteArmed = false;
            resetCommitButton();
        };
        nameField.onReturnKey = [this] { perform(); };
        commitButton.onClick = [this] { perform(); };
        closeButton.onClick = [this] { dismiss(); };
        // UP moves to the parent folder and relists it.
        upButton.onClick = [this]
        {
            currentDir = currentDir.getParentDirectory();
            refresh();
        };
    }

    FileOverlay::~FileOverlay()
    {
        // The list holds this object as its model; clearing it first leaves the list without a
        // pointer to it while the members are destroyed.
        list.setModel (nullptr);
    }

    void FileOverlay::open (juce::Component& parent, juce::String newTitle, juce::File directory, juce::String newPattern, bool newSaveMode,
                            CommitAction newOnCommit)
    {
        // Every call replaces the whole request, including the commit action, and clears any
        // pending overwrite.
        title = std::move (newTitle);
        currentDir = std::move (directory);
        pattern = std::move (newPattern);
        saveMode = newSaveMode;
        onCommit = std::move (newOnCommit);
        overwriteArmed = false;

        // An empty folder path falls back to the user's Documents folder.
        if (currentDir.getFullPathName().isEmpty())
            currentDir = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        // Save mode creates a missing target folder so a name typed into it can be written; load
        // mode leaves the folder as is.
        if (saveMode && ! currentDir.exists())
            currentDir.createDirectory();

        detail::placeOver (*this, parent);

        auto& lf = detail::kitLookAndFeel (*this);

        nameField.setFont (lf.font (20));
        nameField.setColour (juce::TextEditor::textColourId, lf.ink);
        // Clearing with notification also runs onTextChange, which disarms and resets the button
        // text.
        nameField.setText ({}, true);
        nameField.setTextToShowWhenEmpty (saveMode ? "Preset name" : "Select a file or paste a full path", lf.dim);

        for (auto* label : { &statusLabel, &pathLabel })
        {
            label->setFont (lf.font (16));
            label->setColour (juce::Label::textColourId, lf.dim);
            label->setJustificationType (juce::Justification::topLeft);
        }

        resetCommitButton();
        refresh();
        // Brought to front without taking focus; the name field then takes keyboard focus so
        // typing goes straight into it.
        toFront (false);
        nameField.grabKeyboardFocus();
    }

    void FileOverlay::refresh()
    {
        overwriteArmed = false;
        resetCommitButton();

        // Folders are listed whatever the pattern, files only where they match it; folders come
        // first, each group sorted by name.
        auto folders = currentDir.findChildFiles (juce::File::findDirectories, false, "*");
        auto files = currentDir.findChildFiles (juce::File::findFiles, false, pattern);
        sortByName (folders);
        sortByName (files);
        folders.addArray (files);
        // swapWith replaces listing wholesale, so row indices from before the refresh no longer
        // apply.
        listing.swapWith (folders);

        list.deselectAllRows();
        list.updateContent();

        pathLabel.setText (currentDir.getFullPathName(), juce::dontSendNotification);
        statusLabel.setText (listing.isEmpty() ? "No matching files in this folder. Paste a file path or use UP to browse."
                                               : "Double-click a folder to open it, or paste a full file path below.",
                             juce::dontSendNotification);
    }

    void FileOverlay::perform()
    {
        // Quoted blanks count as blank: a file manager's quotes must not smuggle in a name of spaces.
        const auto entry = nameField.getText().trim().unquoted().trim();

        if (entry.isEmpty())
        {
            statusLabel.setText ("Enter a name or select a file first.", juce::dontSendNotification);
            return;
        }

        // A resolved folder, typed or pasted, becomes the new currentDir instead of a result.
        auto target = resolve (entry, currentDir);

        if (target.isDirectory())
        {
            currentDir = target;
            refresh();
            return;
        }

        // Load mode needs an existing file and commits it as resolved, with no extension rule or
        // overwrite step.
        if (! saveMode)
        {
            if (target.existsAsFile())
                commit (target);
            else
                statusLabel.setText ("File not found. Select a file or check the path.", juce::dontSendNotification);

            return;
        }

        // The extension is everything after the first '*' in pattern: "*.preset" gives ".preset"
        // and a pattern without '*' gives none. A list such as "*.a;*.b" contains ';' and skips
        // the rule.
        const auto ext = pattern.contains ("*") ? pattern.fromFirstOccurrenceOf ("*", false, false) : juce::String();

        if (! ext.containsChar (';'))
        {
            // Text after the last dot is always replaced: "my.song" becomes "my.preset" with
            // ".preset", and "my" with no extension.
            auto name = target.getFileName();
            const auto dot = name.lastIndexOfChar ('.');

            if (dot >= 0)
                name = name.substring (0, dot);

            // A bare extension such as "preset" from "*preset" gets its dot added here.
            if (ext.isNotEmpty() && ! ext.startsWithChar ('.'))
                name << ".";

            target = target.getSiblingFile (name + ext);
        }

        // A folder that only the extension rule reached is opened, never handed to a save.
        if (target.isDirectory())
        {
            currentDir = target;
            refresh();
            return;
        }

        // The first press on an existing file only arms; a second press with the text unchanged
        // commits, while any edit or refresh disarms again.
        if (target.existsAsFile() && ! overwriteArmed)
        {
            overwriteArmed = true;
            commitButton.setButtonText ("OVERWRITE");
            statusLabel.setText ("This file already exists. Click OVERWRITE to replace it.", juce::dontSendNotification);
            return;
        }

        commit (target);
    }

    void FileOverlay::commit (const juce::File& target)
    {
        // Without an action the press does nothing and the overlay stays open.
        if (onCommit == nullptr)
            return;

        // The action may reopen this overlay with a new action; keep the running one alive.
        const auto action = onCommit;
        const auto message = action (target);

        // A message keeps the overlay open and shows it in the status line.
        if (message.isNotEmpty())
            statusLabel.setText (message, juce::dontSendNotification);
        else
            dismiss();
    }

    void FileOverlay::dismiss()
    {
        // Focus is given away before hiding, so keys stop reaching the overlay's name field.
        giveAwayKeyboardFocus();
        setVisible (false);
    }

    void FileOverlay::resetCommitButton()
    {
        commitButton.setButtonText (saveMode ? "SAVE PRESET" : "LOAD");
    }

    void FileOverlay::paint (juce::Graphics& g)
    {
        auto& lf = detail::kitLookAndFeel (*this);
        const auto cx = getWidth() / 2;
        const auto cy = getHeight() / 2;

        // The panel is 640x620, centred; every position here and in resized is an offset from the
        // centre, so both must change together.
        paintOverlayPanel (g, lf, { cx - 320, cy - 310, 640, 620 }, title, { cx - 280, cy - 278, 560, 36 });

        g.setColour (lf.dim);
        g.setFont (lf.font (18));
        // The caption sits 28 px above nameField, which resized places at cy + 84.
        g.drawText (saveMode ? "PRESET NAME" : "FILE NAME OR PATH", juce::Rectangle<int> (cx - 280, cy + 56, 560, 24),
                    juce::Justification::centredLeft, true);
    }

    bool FileOverlay::NameField::keyPressed (const juce::KeyPress& key)
    {
        // A plain Escape returns false unhandled, so it travels up to the overlay's keyPressed;
        // other keys get the normal editor handling.
        return ! detail::isPlainEscape (key) && juce::TextEditor::keyPressed (key);
    }

    bool FileOverlay::keyPressed (const juce::KeyPress& key)
    {
        // Other keys return false and pass on to the parent.
        if (! detail::isPlainEscape (key))
            return false;

        dismiss();
        return true;
    }

    void FileOverlay::resized()
    {
        const auto cx = getWidth() / 2;
        const auto cy = getHeight() / 2;

        // UP shares the path label's row, to its right; the commit and close buttons end at cy +
        // 280, inside the panel's edge at cy + 310.
        pathLabel.setBounds (cx - 280, cy - 232, 444, 44);
        upButton.setBounds (cx + 180, cy - 238, 108, 48);
        list.setBounds (cx - 280, cy - 182, 560, 220);
        nameField.setBounds (cx - 280, cy + 84, 560, 40);
        statusLabel.setBounds (cx - 280, cy + 138, 560, 68);
        commitButton.setBounds (cx + 40, cy + 224, 248, 56);
        closeButton.setBounds (cx - 288, cy + 224, 152, 56);
    }

    int FileOverlay::getNumRows()
    {
        return listing.size();
    }

    void FileOverlay::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
    {
        // Rows outside listing draw nothing.
        if (! juce::isPositiveAndBelow (row, listing.size()))
            return;

        auto& lf = detail::kitLookAndFeel (*this);
        const auto& entry = listing.getReference (row);

        if (rowIsSelected)
        {
            g.setColour (lf.ink.withAlpha ((juce::uint8) 0x1f));
            g.fillRoundedRectangle (juce::Rectangle<int> (4, 2, width - 8, height - 4).toFloat(), 4.0f);
        }

        g.setColour (rowIsSelected ? lf.ink : lf.dim);
        g.setFont (lf.font (19));
        // Folders get a "[+] " mark, and names are shown without their extension, while selecting
        // a file puts its full name into nameField.
        g.drawText ((entry.isDirectory() ? "[+] " : "") + entry.getFileNameWithoutExtension(),
                    juce::Rectangle<int> (16, 0, width - 32, height), juce::Justification::centredLeft, true);
    }

    void FileOverlay::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
    {
        if (! juce::isPositiveAndBelow (row, listing.size()))
            return;

        const auto entry = listing[row];

        // A double-click on a folder opens it in either mode.
        if (entry.isDirectory())
        {
            currentDir = entry;
            refresh();
        }
        else if (! saveMode)
        {
            // Relies on selectedRowsChanged having put this file's name into nameField; in save
            // mode a file double-click only leaves that name in place.
            perform();
        }
    }

    void FileOverlay::selectedRowsChanged (int lastRowSelected)
    {
        if (! juce::isPositiveAndBelow (lastRowSelected, listing.size()))
            return;

        const auto& entry = listing.getReference (lastRowSelected);

        // Only files fill nameField, with their full name; the notification runs onTextChange,
        // which disarms any pending overwrite.
        if (! entry.isDirectory())
            nameField.setText (entry.getFileName(), true);
    }
}
