#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvanta::context
{
    /** An in-window file browser for choosing a file to write or to read: lists the folders and
        matching files of one folder, takes a typed name or a pasted path, asks before overwriting
        and hands the choice to the owner's commit action. Built once and hidden; open() shows it.
        Needs orvanta::context::LookAndFeel in effect. */
    class FileOverlay : public juce::Component, public juce::ListBoxModel
    {
    public:
        /** Returns an empty string to accept the file, or a message to show. */
        using CommitAction = std::function<juce::String (const juce::File&)>;

        FileOverlay();
        ~FileOverlay() override;

        void open (juce::Component& parent, juce::String title, juce::File directory, juce::String pattern, bool saveMode,
                   CommitAction onCommit);
        void refresh();
        void perform();
        void dismiss();

        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void selectedRowsChanged (int lastRowSelected) override;

        juce::String title;
        juce::String pattern;
        juce::File currentDir;
        bool saveMode = false;
        bool overwriteArmed = false;
        juce::Array<juce::File> listing;
        juce::ListBox list { "Files", this };
        /** A text field that lets a plain Escape go on to the overlay, which closes on it. */
        struct NameField : juce::TextEditor
        {
            bool keyPressed (const juce::KeyPress&) override;
        };

        NameField nameField;
        juce::Label statusLabel;
        juce::Label pathLabel;
        juce::TextButton commitButton;
        juce::TextButton closeButton { "CLOSE" };
        juce::TextButton upButton { "UP" };
        CommitAction onCommit;

    private:
        void resetCommitButton();
        void commit (const juce::File& target);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileOverlay)
    };
}
