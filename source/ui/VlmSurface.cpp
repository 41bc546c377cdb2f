#include "ui/VlmSurface.h"
#include "ui/VlmFonts.h"
#include "ui/VlmHints.h"
#include "ui/VlmLayout.h"
#include "ui/VlmSkin.h"

#include "PluginProcessor.h"
#include "state/Parameters.h"

namespace vlm::ui
{
    namespace
    {
        using layout::Rect;

        // Band-0 rectangles of the six cells, in cell order.
        const std::array<Rect, 6> knobRects { layout::r_knob0_pre,  layout::r_knob0_size,  layout::r_knob0_decay,
                                              layout::r_knob0_damp, layout::r_knob0_width, layout::r_knob0_mix };
        const std::array<Rect, 6> valueRects { layout::r_value0_pre,  layout::r_value0_size,  layout::r_value0_decay,
                                               layout::r_value0_damp, layout::r_value0_width, layout::r_value0_mix };
        const std::array<Rect, 6> labelRects { layout::r_label0_pre,  layout::r_label0_size,  layout::r_label0_decay,
                                               layout::r_label0_damp, layout::r_label0_width, layout::r_label0_mix };

        // Image placements per band or per size key; each image is cut to its own place.
        const std::array<Rect, 4> pointerPlaces { layout::p_pointerB0On, layout::p_pointerB1On, layout::p_pointerB2On,
                                                  layout::p_pointerB3On };
        const std::array<Rect, 4> reverbDownPlaces { layout::p_reverbDown0, layout::p_reverbDown1, layout::p_reverbDown2,
                                                     layout::p_reverbDown3 };
        const std::array<Rect, 4> reverbLatchedPlaces { layout::p_reverbLatched0, layout::p_reverbLatched1, layout::p_reverbLatched2,
                                                        layout::p_reverbLatched3 };
        const std::array<Rect, 4> soloDownPlaces { layout::p_soloDown0, layout::p_soloDown1, layout::p_soloDown2, layout::p_soloDown3 };
        const std::array<Rect, 4> soloLatchedPlaces { layout::p_soloLatched0, layout::p_soloLatched1, layout::p_soloLatched2,
                                                      layout::p_soloLatched3 };
        const std::array<Rect, 4> typePrevPlaces { layout::p_typePrev0, layout::p_typePrev1, layout::p_typePrev2, layout::p_typePrev3 };
        const std::array<Rect, 4> typeNextPlaces { layout::p_typeNext0, layout::p_typeNext1, layout::p_typeNext2, layout::p_typeNext3 };
        const std::array<Rect, 4> ledReverbPlaces { layout::p_ledReverb0, layout::p_ledReverb1, layout::p_ledReverb2,
                                                    layout::p_ledReverb3 };
        const std::array<Rect, 4> sizeDownPlaces { layout::p_sizeDown0, layout::p_sizeDown1, layout::p_sizeDown2, layout::p_sizeDown3 };
        const std::array<Rect, 4> sizeLatchedPlaces { layout::p_sizeLatched0, layout::p_sizeLatched1, layout::p_sizeLatched2,
                                                      layout::p_sizeLatched3 };

        Rect sizeKeyRect (int k)
        {
            return layout::r_size75.translated (layout::sizeKeyPitch * (float) k, 0.0f);
        }
        juce::Rectangle<int> enclosing (Rect r)
        {
            return r.getSmallestIntegerContainer();
        }

        // Text heights, so that where a text is drawn and where it may leave ink agree.
        constexpr float keyCaption = 17.77f, programHeight = 20.51f, sizeCaption = 15.04f, labelHeight = 13.67f, valueHeight = 15.04f,
                        gainLabelHeight = 15.04f, gainValueHeight = 16.41f, versionHeight = 16.41f;

        /** Where a text drawn in an area may leave ink: glyphs of a tall face stand over the box. */
        Rect textInk (Rect area, float height)
        {
            return area.expanded (2.0f, 2.0f + 0.5f * height);
        }

        /** Whether an area (with its antialiased edge) meets what is being repainted. */
        bool meets (juce::Graphics& g, Rect area)
        {
            return g.clipRegionIntersects (enclosing (area.expanded (2.0f)));
        }

        void drawImage (juce::Graphics& g, const juce::Image& image, Rect place)
        {
            if (meets (g, place))
                drawPart (g, image, place, 0.0f, 0.0f);
        }

        void drawIf (juce::Graphics& g, bool condition, const juce::Image& image, Rect place)
        {
            if (condition)
                drawImage (g, image, place);
        }

        Rect pointerPlace (int band, int cell)
        {
            return pointerPlaces[(size_t) band] + (knobRects[(size_t) cell].getPosition() - layout::r_knob0_pre.getPosition());
        }

        /** A pointer's reach at any turn: the square around the circle through its corners. */
        Rect pointerReach (int band, int cell)
        {
            const auto place = pointerPlace (band, cell);
            const auto radius = 0.5f * std::hypot (place.getWidth(), place.getHeight());
            return Rect (2.0f * radius, 2.0f * radius).withCentre (place.getCentre());
        }

        Rect valueArea (int band, int cell)
        {
            return valueRects[(size_t) cell].translated (layout::bandPitch * (float) band, 0.0f);
        }
        Rect labelArea (int band, int cell)
        {
            return labelRects[(size_t) cell].translated (layout::bandPitch * (float) band, 0.0f);
        }
        Rect knobPicture (int band, int cell)
        {
            return pointerReach (band, cell).getUnion (textInk (valueArea (band, cell), valueHeight));
        }

        Rect reverbCaption (int band)
        {
            const auto on = layout::inBand (layout::r_on0, band);
            return on.withX (on.getX() + 24.0f).withWidth (juce::jmax (on.getWidth() - 24.0f, 0.0f));
        }

        /** Everything a band draws: its bay, the key and LED images that reach past it, its texts. */
        Rect bandPicture (int band)
        {
            const auto i = (size_t) band;
            auto area = layout::inBand (layout::r_bay0, band);

            for (auto place : { reverbDownPlaces[i], reverbLatchedPlaces[i], soloDownPlaces[i], soloLatchedPlaces[i], typePrevPlaces[i],
                                typeNextPlaces[i], ledReverbPlaces[i] })
                area = area.getUnion (place);

            for (int cell = 0; cell < numCells; ++cell)
                area = area.getUnion (knobPicture (band, cell)).getUnion (textInk (labelArea (band, cell), labelHeight));

            for (auto text : { layout::inBand (layout::r_bandname0, band), layout::inBand (layout::r_type0, band), reverbCaption (band),
                               layout::inBand (layout::r_solo0, band) })
                area = area.getUnion (textInk (text, keyCaption));

            return area;
        }

        Rect hintArea()
        {
            return layout::r_hint.withTrimmedLeft (16.0f).withWidth (juce::jmax (0.0f, layout::r_hint.getWidth() - 32.0f));
        }

        Rect riderPlace (const Slot& slider, float normalised)
        {
            return layout::p_slotRider.translated (slider.x0 + (slider.x1 - slider.x0) * normalised - layout::p_slotRider.getCentreX(),
                                                   0.0f);
        }

        float normalisedValue (const juce::RangedAudioParameter* p, float fallback)
        {
            return p != nullptr ? p->getValue() : fallback;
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
    Surface::Surface (Context& c) :
        context (c), display (c), background (layout::p_plate, juce::Image::RGB,
                                              [] (juce::Graphics& g)
                                              {
        const auto& plate = Skin::get().plate;
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto width = juce::roundToInt (layout::p_plate.getWidth() * scale);
        const auto height = juce::roundToInt (layout::p_plate.getHeight() * scale);

        // The plate image is opaque and covers everything; the colour only stands in for it.
        if (! plate.isValid() || width <= 0 || height <= 0)
            g.fillAll (layout::plate);
        else
            g.drawImageTransformed (
                plate.rescaled (width, height, juce::Graphics::highResamplingQuality),
                juce::AffineTransform::scale (layout::p_plate.getWidth() / (float) width, layout::p_plate.getHeight() / (float) height));

        // The one caption nothing else ever draws over.
        drawText (g, "VER. " JucePlugin_VersionString, layout::r_version, versionHeight, 0.039f, layout::legendMain,
                  juce::Justification::centred);
        })
    {
        setOpaque (true);
        addAndMakeVisible (display);
        display.hintText = "SPECTRUM  -  drag a boundary to move the crossover";
        display.hintSink = [this] (const juce::String& t) { setHint (t); };
        buildChildren();
        shown = readShown();
    }

    void Surface::setHint (const juce::String& text)
    {
        if (text != hint)
        {
            hint = text;
            repaintChanges();
        }
    }

    Hit& Surface::addHit (std::unique_ptr<Hit>& slot, const juce::String& hintText, std::function<void()> onClick,
                          juce::Rectangle<float> pressedArea)
    {
        slot = std::make_unique<Hit>();
        slot->hintText = hintText;
        slot->hintSink = [this] (const juce::String& t) { setHint (t); };
        slot->onClick = std::move (onClick);
        slot->onPressedChange = [this] { repaintChanges(); };
        keys.emplace_back (slot.get(), pressedArea);
        addAndMakeVisible (*slot);
        return *slot;
    }

    void Surface::buildChildren()
    {
        // Each action looks its callback up when clicked, so the editor may install it later.
        addHit (
            saveKey, "SAVE  -  store this setting as a program",
            [this]
            {
            if (onSave)
                onSave();
            },
            layout::p_save);
        addHit (
            loadKey, "LOAD  -  open a program from disk",
            [this]
            {
            if (onLoad)
                onLoad();
            },
            layout::p_load);
        addHit (
            menuKey, "MENU  -  reset to Init, font notice and about Velmora",
            [this]
            {
            if (onMenu)
                onMenu();
            },
            layout::p_menu);
        addHit (
            programBack, "PROGRAM  -  step back through the bank",
            [this]
            {
            if (onProgramStep)
                onProgramStep (-1);
            },
            layout::p_presetPrev);
        addHit (
            programNext, "PROGRAM  -  step on through the bank",
            [this]
            {
            if (onProgramStep)
                onProgramStep (+1);
            },
            layout::p_presetNext);
        addHit (programNameHit, "PROGRAM  -  click for the whole bank",
                [this]
                {
            if (onProgramList)
                onProgramList();
        });

        for (int k = 0; k < (int) sizes.size(); ++k)
        {
            const auto percent = sizes[(size_t) k];
            addHit (
                sizeKeys[(size_t) k], "WINDOW SIZE  -  " + juce::String (percent) + " %",
                [this, percent]
                {
                if (onWindowSize)
                    onWindowSize (percent);
                },
                sizeDownPlaces[(size_t) k].getUnion (sizeLatchedPlaces[(size_t) k]))
                .setTitle ("WINDOW SIZE " + juce::String (percent) + " %");
        }

        for (int b = 0; b < numBands; ++b)
        {
            const auto name = juce::String (bandNames[(size_t) b]);
            const auto i = (size_t) b;

            auto& reverb = addHit (
                reverbKeys[i], "REVERB  -  take this band's reverb out of the signal; the band itself keeps playing dry",
                [this, b] { toggle (b, ParamIDs::enabled); }, reverbDownPlaces[i].getUnion (reverbLatchedPlaces[i]));
            reverb.isOn = [this, b] { return context.bandEnabled (b); };
            reverb.setTitle (name + " REVERB");

            auto& solo = addHit (
                soloKeys[i], "SOLO  -  hear this band alone", [this, b] { toggle (b, ParamIDs::solo); },
                soloDownPlaces[i].getUnion (soloLatchedPlaces[i]));
            solo.isOn = [this, b] { return context.bandSolo (b); };
            solo.setTitle (name + " SOLO");

            auto& type = addHit (typeNameKeys[i], {}, [this, b] { openTypeMenu (b, typeNameKeys[(size_t) b].get()); });
            type.refreshHint = [this, b] { typeNameKeys[(size_t) b]->hintText = algorithmHint (context.typeOf (b)); };
            type.setTitle (name + " ALGORITHM");

            addHit (
                typeBackKeys[i], "ALGORITHM  -  the previous one", [this, b] { stepAlgorithm (b, -1); }, typePrevPlaces[i])
                .setTitle (name + " PREVIOUS ALGORITHM");
            addHit (
                typeNextKeys[i], "ALGORITHM  -  the next one", [this, b] { stepAlgorithm (b, +1); }, typeNextPlaces[i])
                .setTitle (name + " NEXT ALGORITHM");

            for (int cell = 0; cell < numCells; ++cell)
            {
                const auto k = (size_t) (numCells * b + cell);
                knobs[k] = std::make_unique<Knob> (context, b, cell);
                knobs[k]->hintSink = [this] (const juce::String& t) { setHint (t); };
                knobs[k]->onChange = [this] { repaintChanges(); };
                addAndMakeVisible (*knobs[k]);

                addHit (valueHits[k], valueHint, [this, k] { knobs[k]->beginTyping(); }).setTitle (knobs[k]->getTitle() + " VALUE");
            }
        }

        const auto makeSlider = [this] (std::unique_ptr<Slot>& slider, const char* id, const char* label, float x0)
        {
            slider = std::make_unique<Slot> (context, id, label, x0, x0 + layout::r_slot_input.getWidth());
            slider->hintSink = [this] (const juce::String& t) { setHint (t); };
            slider->onChange = [this] { repaintChanges(); };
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
        if (auto* p = context.bandParameter (band, suffix))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
            p->endChangeGesture();
        }

        repaintChanges();
    }

    juce::AudioParameterChoice* Surface::typeParameter (int band) const
    {
        return dynamic_cast<juce::AudioParameterChoice*> (context.bandParameter (band, ParamIDs::reverbType));
    }

    void Surface::stepAlgorithm (int band, int delta)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr)
            return;

        const auto next = (choice->getIndex() + delta + numAlgorithms) % numAlgorithms;
        choice->beginChangeGesture();
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) next));
        choice->endChangeGesture();
        repaintChanges();
    }

    void Surface::openTypeMenu (int band, juce::Component* anchor)
    {
        auto* choice = typeParameter (band);

        if (choice == nullptr || anchor == nullptr)
            return;

        juce::PopupMenu menu;

        if (menuLookAndFeel != nullptr)
            menu.setLookAndFeel (menuLookAndFeel);

        for (int i = 0; i < numAlgorithms; ++i)
            menu.addItem (i + 1, juce::String (typeNames[(size_t) i]).toUpperCase(), true, i == choice->getIndex());

        auto options = juce::PopupMenu::Options()
                           .withParentComponent (this)   // so the menu takes the window's scale
                           .withMinimumWidth (anchor->getWidth())
                           .withTargetScreenArea (anchor->getScreenBounds());

        // The surface may be gone by the time the menu closes (the host closed the window).
        menu.showMenuAsync (options,
                            [safe = juce::Component::SafePointer<Surface> (this), choice] (int result)
                            {
            if (result <= 0 || safe == nullptr)
                return;

            choice->beginChangeGesture();
            choice->setValueNotifyingHost (choice->convertTo0to1 ((float) (result - 1)));
            choice->endChangeGesture();
            safe->repaintChanges();
        });
    }

    void Surface::refresh()
    {
        analyser.tick (context.processor, display.spectrum);

        display.repaintChanges();
        repaintChanges();
    }

    juce::String Surface::programText() const
    {
        return programCategory.isNotEmpty() ? programCategory + " / " + programName : programName;
    }

    Surface::Shown Surface::readShown() const
    {
        Shown now;

        for (size_t k = 0; k < knobs.size(); ++k)
            now.knobs[k] = normalisedValue (knobs[k]->target(), 0.0f);

        now.gains = { normalisedValue (inputSlider->target(), 0.5f), normalisedValue (outputSlider->target(), 0.5f) };

        for (int b = 0; b < numBands; ++b)
        {
            const auto i = (size_t) b;
            now.types[i] = context.typeOf (b);
            now.enabled[i] = context.bandEnabled (b);
            now.soloed[i] = context.bandSolo (b);
            now.audible[i] = context.audible (b);
        }

        now.pressed.reserve (keys.size());

        for (const auto& key : keys)
            now.pressed.push_back (key.first->pressed);

        now.program = programText();
        now.hint = hint;
        return now;
    }

    void Surface::repaintCanvas (juce::Rectangle<float> canvasArea)
    {
        repaint (enclosing (canvasArea.expanded (2.0f)));
    }

    void Surface::repaintChanges()
    {
        auto now = readShown();

        for (int b = 0; b < numBands; ++b)
        {
            const auto i = (size_t) b;

            if (now.types[i] != shown.types[i] || now.enabled[i] != shown.enabled[i] || now.soloed[i] != shown.soloed[i]
                || now.audible[i] != shown.audible[i])
            {
                repaintCanvas (bandPicture (b));
                continue;
            }

            for (int cell = 0; cell < numCells; ++cell)
                if (now.knobs[i * (size_t) numCells + (size_t) cell] != shown.knobs[i * (size_t) numCells + (size_t) cell])
                    repaintCanvas (knobPicture (b, cell));
        }

        const std::array<std::pair<const Slot*, Rect>, 2> sliders { { { inputSlider.get(), layout::r_value_input },
                                                                      { outputSlider.get(), layout::r_value_output } } };

        for (size_t g = 0; g < sliders.size(); ++g)
            if (now.gains[g] != shown.gains[g])
                repaintCanvas (riderPlace (*sliders[g].first, now.gains[g])
                                   .getUnion (riderPlace (*sliders[g].first, shown.gains[g]))
                                   .getUnion (textInk (sliders[g].second, gainValueHeight)));

        for (size_t k = 0; k < keys.size(); ++k)
            if (k >= shown.pressed.size() || now.pressed[k] != shown.pressed[k])
                if (! keys[k].second.isEmpty())
                    repaintCanvas (keys[k].second);

        if (now.program != shown.program)
            repaintCanvas (textInk (layout::r_preset_name, programHeight));

        if (now.hint != shown.hint)
            repaintCanvas (textInk (hintArea(), keyCaption));

        shown = std::move (now);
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

        for (int k = 0; k < (int) sizes.size(); ++k)
            sizeKeys[(size_t) k]->setBounds (enclosing (sizeKeyRect (k)));

        for (int b = 0; b < numBands; ++b)
        {
            const auto i = (size_t) b;
            reverbKeys[i]->setBounds (enclosing (layout::inBand (layout::r_on0, b)));
            soloKeys[i]->setBounds (enclosing (layout::inBand (layout::r_solo0, b)));
            typeNameKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0, b)));
            typeBackKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0_prev, b)));
            typeNextKeys[i]->setBounds (enclosing (layout::inBand (layout::r_type0_next, b)));

            for (int cell = 0; cell < numCells; ++cell)
            {
                const auto k = (size_t) (numCells * b + cell);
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
    void Surface::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, float tracking,
                            juce::Colour colour, juce::Justification justification, bool regular)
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

        background.draw (g);

        drawIf (g, saveKey->pressed, skin.save, layout::p_save);
        drawIf (g, loadKey->pressed, skin.load, layout::p_load);
        drawIf (g, menuKey->pressed, skin.menu, layout::p_menu);
        drawIf (g, programBack->pressed, skin.presetPrev, layout::p_presetPrev);
        drawIf (g, programNext->pressed, skin.presetNext, layout::p_presetNext);

        for (size_t k = 0; k < sizes.size(); ++k)
        {
            if (sizeKeys[k]->pressed)
                drawImage (g, skin.sizeDown[k], sizeDownPlaces[k]);
            else if (sizePercent == sizes[k])
                drawImage (g, skin.sizeLatched[k], sizeLatchedPlaces[k]);
        }

        // Only what meets the area being repainted is drawn.
        const auto text = [&g] (const juce::String& t, Rect area, float height, float tracking, juce::Colour colour,
                                juce::Justification justification, bool regular = false)
        {
            if (meets (g, textInk (area, height)))
                drawText (g, t, area, height, tracking, colour, justification, regular);
        };

        text ("SAVE", layout::r_save, keyCaption, 0.029f, legend, centred);
        text ("LOAD", layout::r_load, keyCaption, 0.029f, legend, centred);
        text ("MENU", layout::r_menu, keyCaption, 0.029f, legend, centred);
        text (programText(), layout::r_preset_name, programHeight, 0.01f, layout::lcdMain, centred);

        for (int k = 0; k < (int) sizes.size(); ++k)
        {
            const auto percent = sizes[(size_t) k];
            text (juce::String (percent), sizeKeyRect (k), sizeCaption, 0.02f,
                  percent == sizePercent ? legend : legend.withAlpha ((juce::uint8) 0x73), centred);
        }

        for (int b = 0; b < numBands; ++b)
            if (meets (g, bandPicture (b)))
                paintBand (g, b);

        paintSlider (g, inputSlider.get(), layout::r_label_input, layout::r_value_input);
        paintSlider (g, outputSlider.get(), layout::r_label_output, layout::r_value_output);

        text (hint.isNotEmpty() ? hint : juce::String ("VELMORA  -  four bands, four rooms"), hintArea(), keyCaption, 0.01f,
              layout::lcdMain, centred, true);
    }

    void Surface::paintBand (juce::Graphics& g, int b)
    {
        const auto& skin = Skin::get();
        const auto i = (size_t) b;
        const auto centred = juce::Justification::centred;

        const auto enabled = context.bandEnabled (b);
        const auto soloed = context.bandSolo (b);
        const auto audible = context.audible (b);
        const auto colour = audible ? layout::bandLit[i] : layout::bandDim[i];

        const auto text = [&g] (const juce::String& t, Rect area, float height, float tracking, juce::Colour c)
        {
            if (meets (g, textInk (area, height)))
                drawText (g, t, area, height, tracking, c, juce::Justification::centred);
        };

        if (reverbKeys[i]->pressed)
            drawImage (g, skin.reverbDown[i], reverbDownPlaces[i]);
        else if (enabled)
            drawImage (g, skin.reverbLatched[i], reverbLatchedPlaces[i]);

        if (soloKeys[i]->pressed)
            drawImage (g, skin.soloDown[i], soloDownPlaces[i]);
        else if (soloed)
            drawImage (g, skin.soloLatched[i], soloLatchedPlaces[i]);

        drawIf (g, typeBackKeys[i]->pressed, skin.typePrev[i], typePrevPlaces[i]);
        drawIf (g, typeNextKeys[i]->pressed, skin.typeNext[i], typeNextPlaces[i]);

        // Pointers: the band's pointer image centred on each knob, turned through 270 degrees.
        const auto& pointer = audible ? skin.pointerOn[i] : skin.pointerDim[i];

        for (int cell = 0; cell < numCells; ++cell)
        {
            if (! pointer.isValid() || pointer.getWidth() <= 0 || pointer.getHeight() <= 0 || ! meets (g, pointerReach (b, cell)))
                continue;

            const auto v = normalisedValue (knobs[i * (size_t) numCells + (size_t) cell]->target(), 0.0f);
            const auto area = pointerPlace (b, cell);
            const auto turn = juce::degreesToRadians (v * 270.0f - 135.0f);

            drawOnPixelGrid (g, pointerReach (b, cell),
                             [&] (juce::Graphics& part)
                             {
                part.drawImageTransformed (pointer, juce::AffineTransform::scale (area.getWidth() / (float) pointer.getWidth(),
                                                                                  area.getHeight() / (float) pointer.getHeight())
                                                        .translated (area.getPosition())
                                                        .rotated (turn, area.getCentreX(), area.getCentreY()));
            });
        }

        text (bandNames[i], layout::inBand (layout::r_bandname0, b), keyCaption, 0.069f, colour);
        text (juce::String (typeNames[(size_t) context.typeOf (b)]).toUpperCase(), layout::inBand (layout::r_type0, b), keyCaption, 0.029f,
              colour);

        // "REVERB" sits beside the key's LED.
        text ("REVERB", reverbCaption (b), keyCaption, 0.049f, enabled ? colour : layout::bandDim[i]);
        text ("SOLO", layout::inBand (layout::r_solo0, b), keyCaption, 0.049f, soloed ? layout::bandLit[i] : layout::bandDim[i]);

        g.setColour (colour);
        drawTriangle (g, layout::inBand (layout::r_type0_prev, b), 1.0f);
        drawTriangle (g, layout::inBand (layout::r_type0_next, b), -1.0f);

        for (int cell = 0; cell < numCells; ++cell)
        {
            const auto& info = cells[(size_t) cell];
            text (info.label, labelArea (b, cell), labelHeight, 0.039f, colour);

            if (meets (g, textInk (valueArea (b, cell), valueHeight)))
                drawText (g, formatValue (info.kind, context.bandValue (b, info.suffix)), valueArea (b, cell), valueHeight, 0.02f, colour,
                          centred);
        }
    }

    void Surface::paintSlider (juce::Graphics& g, Slot* slider, juce::Rectangle<float> labelArea, juce::Rectangle<float> valueArea)
    {
        if (slider == nullptr)
            return;

        auto* p = slider->target();
        const auto v = normalisedValue (p, 0.5f);
        drawImage (g, Skin::get().slotRider, riderPlace (*slider, v));

        if (meets (g, textInk (labelArea, gainLabelHeight)))
            drawText (g, slider->label, labelArea, gainLabelHeight, 0.059f, layout::legendMain, juce::Justification::centredRight);

        if (meets (g, textInk (valueArea, gainValueHeight)))
            drawText (g, formatValue (ParamKind::Gain, p != nullptr ? p->convertFrom0to1 (v) : 0.0f), valueArea, gainValueHeight, 0.02f,
                      layout::lcdMain, juce::Justification::centredLeft);
    }

    void Surface::paintOverChildren (juce::Graphics& g)
    {
        const auto& skin = Skin::get();

        for (size_t b = 0; b < (size_t) numBands; ++b)
            drawIf (g, context.bandEnabled ((int) b), skin.ledReverb[b], ledReverbPlaces[b]);

        for (int k = 0; k < (int) sizes.size(); ++k)
            drawIf (g, sizePercent == sizes[(size_t) k], skin.ledSize,
                    layout::p_ledSize.translated (layout::sizeKeyPitch * (float) k, 0.0f));
    }
}
