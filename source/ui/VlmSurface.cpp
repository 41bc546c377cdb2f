#include "ui/VlmSurface.h"
#include "ui/VlmFonts.h"
#include "ui/VlmHints.h"
#include "ui/VlmLayout.h"
#include "ui/VlmSkin.h"

#include "Parameters.h"
#include "PluginProcessor.h"

namespace vlm::ui
{
    namespace
    {
        using layout::Rect;

        // Band-0 rectangles of the six cells, in cell order.
        const std::array<Rect, 6> knobRects  { layout::r_knob0_pre, layout::r_knob0_size, layout::r_knob0_decay,
                                               layout::r_knob0_damp, layout::r_knob0_width, layout::r_knob0_mix };
        const std::array<Rect, 6> valueRects { layout::r_value0_pre, layout::r_value0_size, layout::r_value0_decay,
                                               layout::r_value0_damp, layout::r_value0_width, layout::r_value0_mix };
        const std::array<Rect, 6> labelRects { layout::r_label0_pre, layout::r_label0_size, layout::r_label0_decay,
                                               layout::r_label0_damp, layout::r_label0_width, layout::r_label0_mix };

        // Image placements per band or per size key; each image is cut to its own place.
        const std::array<Rect, 4> pointerPlaces        { layout::p_pointerB0On, layout::p_pointerB1On, layout::p_pointerB2On, layout::p_pointerB3On };
        const std::array<Rect, 4> reverbDownPlaces     { layout::p_reverbDown0, layout::p_reverbDown1, layout::p_reverbDown2, layout::p_reverbDown3 };
        const std::array<Rect, 4> reverbLatchedPlaces  { layout::p_reverbLatched0, layout::p_reverbLatched1, layout::p_reverbLatched2, layout::p_reverbLatched3 };
        const std::array<Rect, 4> soloDownPlaces       { layout::p_soloDown0, layout::p_soloDown1, layout::p_soloDown2, layout::p_soloDown3 };
        const std::array<Rect, 4> soloLatchedPlaces    { layout::p_soloLatched0, layout::p_soloLatched1, layout::p_soloLatched2, layout::p_soloLatched3 };
        const std::array<Rect, 4> typePrevPlaces       { layout::p_typePrev0, layout::p_typePrev1, layout::p_typePrev2, layout::p_typePrev3 };
        const std::array<Rect, 4> typeNextPlaces       { layout::p_typeNext0, layout::p_typeNext1, layout::p_typeNext2, layout::p_typeNext3 };
        const std::array<Rect, 4> ledReverbPlaces      { layout::p_ledReverb0, layout::p_ledReverb1, layout::p_ledReverb2, layout::p_ledReverb3 };
        const std::array<Rect, 4> sizeDownPlaces       { layout::p_sizeDown0, layout::p_sizeDown1, layout::p_sizeDown2, layout::p_sizeDown3 };
        const std::array<Rect, 4> sizeLatchedPlaces    { layout::p_sizeLatched0, layout::p_sizeLatched1, layout::p_sizeLatched2, layout::p_sizeLatched3 };

        Rect sizeKeyRect (int k) { return layout::r_size75.translated (layout::sizeKeyPitch * (float) k, 0.0f); }
        juce::Rectangle<int> enclosing (Rect r) { return r.getSmallestIntegerContainer(); }

        void drawIf (juce::Graphics& g, bool condition, const juce::Image& image, Rect place)
        {
            if (condition)
                drawPart (g, image, place, 0.0f, 0.0f);
        }

        void drawTriangle (juce::Graphics& g, Rect area, float direction)
        {
            const auto c = area.getCentre();
            juce::Path p;
            p.addTriangle (c.x + 5.0f * direction, c.y - 6.5f, c.x + 5.0f * direction, c.y + 6.5f, c.x - 5.0f * direction, c.y);
            g.fillPath (p);
        }

        const juce::String valueHint { "Click the number to type a value; double-click the knob to reset it" };
        const juce::String sliderValueHint { "Click the number to type a value; double-click the slider to reset it" };
    }

    //==============================================================================
    Surface::Surface (Context& c) : context (c), display (c)
    {
        setOpaque (true);
        addAndMakeVisible (display);
        display.hintText = "SPECTRUM  -  drag a boundary to move the crossover";
        display.hintSink = [this] (const juce::String& t) { setHint (t); };
        buildChildren();
    }

    void Surface::setHint (const juce::String& text)
    {
        if (text != hint)
        {
            hint = text;
            repaint();
        }
    }

    Hit& Surface::addHit (std::unique_ptr<Hit>& slot, const juce::String& hintText, std::function<void()> onClick)
    {
        slot = std::make_unique<Hit>();
        slot->hintText = hintText;
        slot->hintSink = [this] (const juce::String& t) { setHint (t); };
        slot->onClick = std::move (onClick);
        addAndMakeVisible (*slot);
        return *slot;
    }

    void Surface::buildChildren()
    {
        // Each action looks its callback up when clicked, so the editor may install it later.
        addHit (saveKey, "SAVE  -  store this setting as a program", [this] { if (onSave) onSave(); });
        addHit (loadKey, "LOAD  -  open a program from disk", [this] { if (onLoad) onLoad(); });
        addHit (menuKey, "MENU  -  reset to Init, font notice and about Velmora", [this] { if (onMenu) onMenu(); });
        addHit (programBack, "PROGRAM  -  step back through the bank", [this] { if (onProgramStep) onProgramStep (-1); });
        addHit (programNext, "PROGRAM  -  step on through the bank", [this] { if (onProgramStep) onProgramStep (+1); });
        addHit (programNameHit, "PROGRAM  -  click for the whole bank", [this] { if (onProgramList) onProgramList(); });

        for (int k = 0; k < 4; ++k)
        {
            const auto percent = sizes[(size_t) k];
            addHit (sizeKeys[(size_t) k], "WINDOW SIZE  -  " + juce::String (percent) + " %",
                    [this, percent] { if (onWindowSize) onWindowSize (percent); })
                .setTitle ("WINDOW SIZE " + juce::String (percent) + " %");
        }

        for (int b = 0; b < 4; ++b)
        {
            const auto name = juce::String (bandNames[(size_t) b]);
            const auto i = (size_t) b;

            auto& reverb = addHit (reverbKeys[i], "REVERB  -  take this band's reverb out of the signal; the band itself keeps playing dry",
                                   [this, b] { toggle (b, ParamIDs::enabled); });
            reverb.isOn = [this, b] { return context.bandEnabled (b); };
            reverb.setTitle (name + " REVERB");

            auto& solo = addHit (soloKeys[i], "SOLO  -  hear this band alone", [this, b] { toggle (b, ParamIDs::solo); });
            solo.isOn = [this, b] { return context.bandSolo (b); };
            solo.setTitle (name + " SOLO");

            auto& type = addHit (typeNameKeys[i], {}, [this, b] { openTypeMenu (b, typeNameKeys[(size_t) b].get()); });
            type.refreshHint = [this, b] { typeNameKeys[(size_t) b]->hintText = algorithmHint (context.typeOf (b)); };
            type.setTitle (name + " ALGORITHM");

            addHit (typeBackKeys[i], "ALGORITHM  -  the previous one", [this, b] { stepAlgorithm (b, -1); })
                .setTitle (name + " PREVIOUS ALGORITHM");
            addHit (typeNextKeys[i], "ALGORITHM  -  the next one", [this, b] { stepAlgorithm (b, +1); })
                .setTitle (name + " NEXT ALGORITHM");

            for (int cell = 0; cell < 6; ++cell)
            {
                const auto k = (size_t) (6 * b + cell);
                knobs[k] = std::make_unique<Knob> (context, b, cell);
                knobs[k]->hintSink = [this] (const juce::String& t) { setHint (t); };
                knobs[k]->onChange = [this] { repaint(); };
                addAndMakeVisible (*knobs[k]);

                addHit (valueHits[k], valueHint, [this, k] { knobs[k]->beginTyping(); })
                    .setTitle (knobs[k]->getTitle() + " VALUE");
            }
        }

        const auto makeSlider = [this] (std::unique_ptr<Slot>& slider, const char* id, const char* label, float x0)
        {
            slider = std::make_unique<Slot> (context, id, label, x0, x0 + layout::r_slot_input.getWidth());
            slider->hintSink = [this] (const juce::String& t) { setHint (t); };
            slider->onChange = [this] { repaint(); };
            addAndMakeVisible (*slider);
        };

        makeSlider (inputSlider, ParamIDs::masterInputGainDb, "INPUT", layout::r_slot_input.getX());
        makeSlider (outputSlider, ParamIDs::masterOutputGainDb, "OUTPUT", layout::r_slot_output.getX());

        addHit (inputValue, sliderValueHint, [this] { inputSlider->beginTyping(); }).setTitle ("INPUT VALUE");
        addHit (outputValue, sliderValueHint, [this] { outputSlider->beginTyping(); }).setTitle ("OUTPUT VALUE");
    }

    //==============================================================================
    void Surface::toggle (int band, const char* suffix)
    {
        if (auto* p = context.processor.apvts.getParameter (ParamIDs::band (band, suffix)))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
            p->endChangeGesture();
        }

        repaint();
    }

    juce::AudioParameterChoice* Surface::typeParameter (int band) const
    {
        return dynamic_cast<juce::AudioParameterChoice*> (context.processor.apvts.getParameter (ParamIDs::band (band, ParamIDs::reverbType)));
    }

    void Surface::stepAlgorithm (int band, int delta)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr)
            return;

        const auto next = (choice->getIndex() + delta + 9) % 9;
        choice->beginChangeGesture();
        choice->setValueNotifyingHost ((float) next * 0.125f);
        choice->endChangeGesture();
        repaint();
    }

    void Surface::openTypeMenu (int band, juce::Component* anchor)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr || anchor == nullptr)
            return;

        juce::PopupMenu menu;

        if (menuLookAndFeel != nullptr)
            menu.setLookAndFeel (menuLookAndFeel);

        for (int i = 0; i < 9; ++i)
            menu.addItem (i + 1, juce::String (typeNames[(size_t) i]).toUpperCase(), true, i == choice->getIndex());

        auto options = juce::PopupMenu::Options()
                           .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                           .withMinimumWidth (anchor->getWidth())
                           .withTargetScreenArea (anchor->getScreenBounds());

        // The surface may be gone by the time the menu closes (the host closed the window).
        menu.showMenuAsync (options, [safe = juce::Component::SafePointer<Surface> (this), choice] (int result)
        {
            if (result <= 0 || safe == nullptr)
                return;

            choice->beginChangeGesture();
            choice->setValueNotifyingHost ((float) (result - 1) * 0.125f);
            choice->endChangeGesture();
            safe->repaint();
        });
    }

    void Surface::refresh()
    {
        analyser.update (context.processor, display.spectrum);
        display.repaint();
        repaint();
    }

    //==============================================================================
    void Surface::resized()
    {
        display.setBounds (enclosing (layout::r_display));
        saveKey->setBounds (enclosing (layout::r_save));
        loadKey->setBounds (enclosing (layout::r_load));
        menuKey->setBounds (enclosing (layout::r_menu));
        programBack->setBounds (enclosing (layout::r_preset_prev));
        programNext->setBounds (enclosing (layout::r_preset_next));
        programNameHit->setBounds (enclosing (layout::r_preset_name));

        for (int k = 0; k < 4; ++k)
            sizeKeys[(size_t) k]->setBounds (enclosing (sizeKeyRect (k)));

        for (int b = 0; b < 4; ++b)
        {
            const auto i = (size_t) b;
            reverbKeys[i]->setBounds (enclosing (layout::inBand (layout::r_on0, b)));
            soloKeys[i]->setBounds (enclosing (layout::inBand (layout::r_solo0, b)));
            typeNameKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0, b)));
            typeBackKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0_prev, b)));
            typeNextKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0_next, b)));

            for (int cell = 0; cell < 6; ++cell)
            {
                const auto k = (size_t) (6 * b + cell);
                knobs[k]->setBounds (enclosing (layout::inBand (knobRects[(size_t) cell], b).reduced (8.0f)));
                valueHits[k]->setBounds (enclosing (layout::inBand (valueRects[(size_t) cell], b)));
            }
        }

        inputSlider->setBounds (enclosing (layout::r_slot_input.expanded (0.0f, 12.0f)));
        outputSlider->setBounds (enclosing (layout::r_slot_output.expanded (0.0f, 12.0f)));
        inputValue->setBounds (enclosing (layout::r_value_input));
        outputValue->setBounds (enclosing (layout::r_value_output));
    }

    //==============================================================================
    void Surface::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                            float tracking, juce::Colour colour, juce::Justification justification, bool regular)
    {
        if (text.isEmpty())
            return;

        const auto& faces = Fonts::faces();
        g.setColour (colour);
        g.setFont (Fonts::tracked (Fonts::make (regular ? faces.regular : faces.medium, height), tracking));
        g.drawText (text, area, justification, false);
    }

    void Surface::paint (juce::Graphics& g)
    {
        const auto& skin = Skin::get();
        const auto legend = layout::legendMain;
        const auto centred = juce::Justification::centred;

        paintPlate (g);

        drawIf (g, saveKey->pressed, skin.save, layout::p_save);
        drawIf (g, loadKey->pressed, skin.load, layout::p_load);
        drawIf (g, menuKey->pressed, skin.menu, layout::p_menu);
        drawIf (g, programBack->pressed, skin.presetPrev, layout::p_presetPrev);
        drawIf (g, programNext->pressed, skin.presetNext, layout::p_presetNext);

        for (size_t k = 0; k < 4; ++k)
        {
            if (sizeKeys[k]->pressed)
                drawPart (g, skin.sizeDown[k], sizeDownPlaces[k], 0.0f, 0.0f);
            else if (sizePercent == sizes[k])
                drawPart (g, skin.sizeLatched[k], sizeLatchedPlaces[k], 0.0f, 0.0f);
        }

        drawText (g, "SAVE", layout::r_save, 17.77f, 0.029f, legend, centred);
        drawText (g, "LOAD", layout::r_load, 17.77f, 0.029f, legend, centred);
        drawText (g, "MENU", layout::r_menu, 17.77f, 0.029f, legend, centred);

        const auto program = programCategory.isNotEmpty() ? programCategory + " / " + programName : programName;
        drawText (g, program, layout::r_preset_name, 20.51f, 0.01f, layout::lcdMain, centred);

        for (int k = 0; k < 4; ++k)
        {
            const auto percent = sizes[(size_t) k];
            drawText (g, juce::String (percent), sizeKeyRect (k), 15.04f, 0.02f,
                      percent == sizePercent ? legend : legend.withAlpha ((juce::uint8) 0x73), centred);
        }

        for (int b = 0; b < 4; ++b)
            paintBand (g, b);

        paintSlider (g, inputSlider.get(), layout::r_label_input, layout::r_value_input);
        paintSlider (g, outputSlider.get(), layout::r_label_output, layout::r_value_output);

        const auto hintArea = layout::r_hint.withTrimmedLeft (16.0f).withWidth (juce::jmax (0.0f, layout::r_hint.getWidth() - 32.0f));
        drawText (g, hint.isNotEmpty() ? hint : juce::String ("VELMORA  -  four bands, four rooms"),
                  hintArea, 17.77f, 0.01f, layout::lcdMain, centred, true);

        drawText (g, "VER. " JucePlugin_VersionString, layout::r_version, 16.41f, 0.039f, legend, centred);
    }

    void Surface::paintPlate (juce::Graphics& g)
    {
        const auto& plate = Skin::get().plate;
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto width = juce::roundToInt (layout::p_plate.getWidth() * scale);
        const auto height = juce::roundToInt (layout::p_plate.getHeight() * scale);

        // The plate image is opaque and covers everything; the colour only stands in for it.
        if (! plate.isValid() || width <= 0 || height <= 0)
        {
            g.fillAll (layout::plate);
            return;
        }

        if (scale != plateScale || ! plateAtScreenSize.isValid())
        {
            plateAtScreenSize = plate.rescaled (width, height, juce::Graphics::highResamplingQuality);
            plateScale = scale;
        }

        // Pixel for pixel on screen: nothing left to interpolate, and at 100 % a straight copy.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (plateAtScreenSize, juce::AffineTransform::scale (layout::p_plate.getWidth() / (float) width,
                                                                               layout::p_plate.getHeight() / (float) height));
    }

    void Surface::paintBand (juce::Graphics& g, int b)
    {
        const auto& skin = Skin::get();
        const auto i = (size_t) b;
        const auto ox = layout::bandPitch * (float) b;
        const auto centred = juce::Justification::centred;

        const auto enabled = context.bandEnabled (b);
        const auto soloed = context.bandSolo (b);
        const auto audible = context.audible (b);
        const auto colour = audible ? layout::bandLit[i] : layout::bandDim[i];

        if (reverbKeys[i]->pressed)
            drawPart (g, skin.reverbDown[i], reverbDownPlaces[i], 0.0f, 0.0f);
        else if (enabled)
            drawPart (g, skin.reverbLatched[i], reverbLatchedPlaces[i], 0.0f, 0.0f);

        if (soloKeys[i]->pressed)
            drawPart (g, skin.soloDown[i], soloDownPlaces[i], 0.0f, 0.0f);
        else if (soloed)
            drawPart (g, skin.soloLatched[i], soloLatchedPlaces[i], 0.0f, 0.0f);

        drawIf (g, typeBackKeys[i]->pressed, skin.typePrev[i], typePrevPlaces[i]);
        drawIf (g, typeNextKeys[i]->pressed, skin.typeNext[i], typeNextPlaces[i]);

        // Pointers: the band's pointer image centred on each knob, turned through 270 degrees.
        const auto& pointer = audible ? skin.pointerOn[i] : skin.pointerDim[i];

        for (int cell = 0; cell < 6; ++cell)
        {
            auto* p = context.processor.apvts.getParameter (ParamIDs::band (b, cells[(size_t) cell].suffix));
            const auto v = p != nullptr ? p->getValue() : 0.0f;
            const auto area = pointerPlaces[i] + (knobRects[(size_t) cell].getPosition() - layout::r_knob0_pre.getPosition());

            if (pointer.isValid() && pointer.getWidth() > 0 && pointer.getHeight() > 0)
            {
                const auto turn = juce::degreesToRadians (v * 270.0f - 135.0f);
                g.drawImageTransformed (pointer,
                                        juce::AffineTransform::scale (area.getWidth() / (float) pointer.getWidth(),
                                                                      area.getHeight() / (float) pointer.getHeight())
                                            .translated (area.getPosition())
                                            .rotated (turn, area.getCentreX(), area.getCentreY()));
            }
        }

        drawText (g, bandNames[i], layout::inBand (layout::r_bandname0, b), 17.77f, 0.069f, colour, centred);
        drawText (g, juce::String (typeNames[(size_t) context.typeOf (b)]).toUpperCase(), layout::inBand (layout::r_type0, b),
                  17.77f, 0.029f, colour, centred);

        // "REVERB" sits beside the key's LED.
        const auto on = layout::inBand (layout::r_on0, b);
        drawText (g, "REVERB", on.withX (on.getX() + 24.0f).withWidth (juce::jmax (on.getWidth() - 24.0f, 0.0f)),
                  17.77f, 0.049f, enabled ? colour : layout::bandDim[i], centred);
        drawText (g, "SOLO", layout::inBand (layout::r_solo0, b), 17.77f, 0.049f,
                  soloed ? layout::bandLit[i] : layout::bandDim[i], centred);

        g.setColour (colour);
        drawTriangle (g, layout::inBand (layout::r_type0_prev, b), 1.0f);
        drawTriangle (g, layout::inBand (layout::r_type0_next, b), -1.0f);

        for (int cell = 0; cell < 6; ++cell)
        {
            const auto& info = cells[(size_t) cell];
            drawText (g, info.label, labelRects[(size_t) cell].translated (ox, 0.0f), 13.67f, 0.039f, colour, centred);
            drawText (g, formatValue (info.kind, context.bandValue (b, info.suffix)), valueRects[(size_t) cell].translated (ox, 0.0f),
                      15.04f, 0.02f, colour, centred);
        }
    }

    void Surface::paintSlider (juce::Graphics& g, const Slot* slider, juce::Rectangle<float> labelArea, juce::Rectangle<float> valueArea)
    {
        if (slider == nullptr)
            return;

        auto* p = context.processor.apvts.getParameter (slider->paramID);
        const auto v = p != nullptr ? p->getValue() : 0.5f;
        const auto riderCentre = slider->x0 + (slider->x1 - slider->x0) * v;
        drawPart (g, Skin::get().slotRider, layout::p_slotRider, riderCentre - layout::p_slotRider.getCentreX(), 0.0f);

        const auto leftCentred = juce::Justification::centredLeft;
        drawText (g, slider->label, labelArea, 15.04f, 0.059f, layout::legendMain, juce::Justification::centredRight);
        drawText (g, formatValue (ParamKind::Gain, p != nullptr ? p->convertFrom0to1 (v) : 0.0f), valueArea, 16.41f, 0.02f,
                  layout::lcdMain, leftCentred);
    }

    void Surface::paintOverChildren (juce::Graphics& g)
    {
        const auto& skin = Skin::get();

        for (size_t b = 0; b < 4; ++b)
            if (context.bandEnabled ((int) b))
                drawPart (g, skin.ledReverb[b], ledReverbPlaces[b], 0.0f, 0.0f);

        for (int k = 0; k < 4; ++k)
            if (sizePercent == sizes[(size_t) k])
                drawPart (g, skin.ledSize, layout::p_ledSize, layout::sizeKeyPitch * (float) k, 0.0f);
    }
}
