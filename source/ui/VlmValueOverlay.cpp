/*
 * Runs the box in which a value is typed: a centred 480 by 256 panel with one field and SET and
 * CANCEL buttons, on a component that takes the clicks around it. A caller fills `title`, `field`
 * and `onAccept`, then shows it. Return, SET, Escape, CANCEL and clicks beside the panel all end
 * in accept() or dismiss(), which hide the box and clear the callback. The text reaches the
 * callback only after the box has closed.
 */
#include "ui/VlmValueOverlay.h"
#include "ui/VlmFonts.h"
#include "ui/VlmLayout.h"

#include "ui/context/ContextLookAndFeel.h"

namespace vlm::ui
{
    void styleField (juce::TextEditor& f, const juce::String& placeholder)
    {
        f.setFont (Fonts::make (Fonts::faces().medium, 16.0f));
        f.setJustification (juce::Justification::centredLeft);
        f.setIndents (12, 8);
        f.setTextToShowWhenEmpty (placeholder, Palette::inkQuiet);
        f.setColour (juce::TextEditor::backgroundColourId, Palette::panel);
        f.setColour (juce::TextEditor::textColourId, Palette::ink);
        f.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        f.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        f.setColour (juce::TextEditor::highlightColourId, layout::bandLit[0]);
        f.setColour (juce::TextEditor::highlightedTextColourId, Palette::panel);
        f.setColour (juce::CaretComponent::caretColourId, Palette::ink);
    }

    ValueOverlay::ValueOverlay()
    {
        styleField (field, {});
        // Replaces the left justification that styleField sets, so the value sits centred in the
        // box.
        field.setJustification (juce::Justification::centred);
        field.onReturnKey = [this] { accept(); };

        setButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffcbd4d4));
        setButton.onClick = [this] { accept(); };
        cancelButton.onClick = [this] { dismiss(); };

        addAndMakeVisible (field);
        addAndMakeVisible (setButton);
        addAndMakeVisible (cancelButton);

        setWantsKeyboardFocus (true);
        setVisible (false);
    }

    void ValueOverlay::accept()
    {
        const auto t = field.getText().trim();

        if (t.isEmpty())
            return;

        // Taken first: the callback may reopen the overlay with a new one.
        auto callback = std::move (onAccept);
        // Cleared explicitly, because a moved-from std::function is left valid but unspecified.
        onAccept = nullptr;
        dismiss();

        if (callback)
            callback (t);
    }

    void ValueOverlay::dismiss()
    {
        giveAwayKeyboardFocus();
        setVisible (false);
        onAccept = nullptr;
    }

    bool ValueOverlay::keyPressed (const juce::KeyPress& key)
    {
        // Only an unmodified Return or Escape is taken; any other key returns false and passes on
        // to the parents.
        const auto plain = ! key.getModifiers().isAnyModifierKeyDown();

        if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        {
            accept();
            return true;
        }

        if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            dismiss();
            return true;
        }

        return false;
    }

    void ValueOverlay::mouseDown (const juce::MouseEvent& e)
    {
        // Clicks beside the panel close the box without passing anything on.
        if (! panel().contains (e.getPosition()))
            dismiss();
    }

    juce::Rectangle<int> ValueOverlay::panel() const
    {
        // Centred: on an 800 by 600 overlay the panel spans x 160 to 640 and y 172 to 428.
        return { juce::roundToInt (getWidth() / 2.0 - 240.0), juce::roundToInt (getHeight() / 2.0 - 128.0), 480, 256 };
    }

    void ValueOverlay::resized()
    {
        const auto p = panel();
        field.setBounds (p.getX() + 40, p.getY() + 96, 400, 44);
        cancelButton.setBounds (p.getX() + 32, p.getY() + 176, 160, 56);
        setButton.setBounds (p.getX() + 288, p.getY() + 176, 160, 56);
    }

    void ValueOverlay::paint (juce::Graphics& g)
    {
        // Without the context look-and-feel, only a translucent black fill is drawn, with no panel
        // and no title.
        auto* lf = dynamic_cast<orvanta::context::LookAndFeel*> (&getLookAndFeel());

        if (lf == nullptr)
        {
            g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
            return;
        }

        const auto p = panel();
        orvanta::context::paintOverlayPanel (g, *lf, p, title, { p.getX() + 40, p.getY() + 32, 400, 36 });
    }
}
