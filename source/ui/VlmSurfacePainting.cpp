/*
 * Paints the surface over its cached background: the pressed and latched key images, the captions
 * and program text, the size keys, the four bands, the gain sliders and the hint line, with the
 * LEDs drawn after the child components. Nearly every draw is guarded by meets against the current
 * clip, using the same geometry areas that repaintChanges asks to repaint, so a small repaint
 * draws only what touches it. Band switches, algorithm and values are read live from the context
 * and parameters at paint time, not from the change-tracking snapshot.
 */
#include "ui/VlmFonts.h"
#include "ui/VlmSkin.h"
#include "ui/VlmSurface.h"
#include "ui/VlmSurfaceGeometry.h"

namespace vlm::ui
{
    using namespace areas;

    namespace
    {
        /** Whether an area (with its antialiased edge) meets what is being repainted. */
        bool meets (juce::Graphics& g, Rect area)
        {
            // The 2-unit margin matches repaintCanvas, so an area asked to repaint always meets
            // its own clip.
            return g.clipRegionIntersects (enclosing (area.expanded (2.0f)));
        }

        void drawImage (juce::Graphics& g, const juce::Image& image, Rect place)
        {
            // An image whose place lies outside the clip is skipped entirely.
            if (meets (g, place))
                drawPart (g, image, place, 0.0f, 0.0f);
        }

        void drawIf (juce::Graphics& g, bool condition, const juce::Image& image, Rect place)
        {
            if (condition)
                drawImage (g, image, place);
        }

        void drawTriangle (juce::Graphics& g, Rect area, float direction)
        {
            const auto c = area.getCentre();
            juce::Path p;
            // Two corners sit at c.x + 5 * direction and the apex at c.x - 5 * direction.
            // Direction 1 points left, for back, and -1 points right, for next; the shape is 10
            // wide and 13 tall.
            p.addTriangle (c.x + 5.0f * direction, c.y - 6.5f, c.x + 5.0f * direction, c.y + 6.5f, c.x - 5.0f * direction, c.y);
            g.fillPath (p);
        }
    }

    void Surface::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, float tracking,
                            juce::Colour colour, juce::Justification justification, bool regular)
    {
        // Empty text draws nothing and sets no font.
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

        // The cached plate goes first; every later image and text draws over it.
        background.draw (g);

        // The program name row has no pressed image, so its null member pointer skips it.
        for (size_t k = 0; k < numTopKeys; ++k)
            if (const auto image = topKeyTable[k].pressedImage)
                drawIf (g, topKeys[k]->pressed, skin.*image, topKeyTable[k].pressedPlace);

        for (size_t k = 0; k < sizes.size(); ++k)
        {
            // A pressed key shows its down picture even when it is the latched size; otherwise
            // only the key matching sizePercent shows latched.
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

        for (const auto& row : topKeyTable)
            if (row.caption != nullptr)
                text (row.caption, row.area, keyCaption, 0.029f, legend, centred);

        text (programText(), layout::r_preset_name, programHeight, 0.01f, layout::lcdMain, centred);

        for (int k = 0; k < (int) sizes.size(); ++k)
        {
            const auto percent = sizes[(size_t) k];
            // The current size is drawn in the full legend colour and the others at alpha 0x73,
            // about 45%.
            text (juce::String (percent), sizeKeyRect (k), sizeCaption, 0.02f,
                  percent == sizePercent ? legend : legend.withAlpha ((juce::uint8) 0x73), centred);
        }

        // The whole band picture is tested first, then each part inside paintBand checks the clip
        // again.
        for (int b = 0; b < numBands; ++b)
            if (meets (g, bandPicture (b)))
                paintBand (g, b);

        paintSlider (g, inputSlider.get(), layout::r_label_input, layout::r_value_input);
        paintSlider (g, outputSlider.get(), layout::r_label_output, layout::r_value_output);

        // An empty hint shows the idle title, drawn in the regular face.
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
        // One colour, lit when the band is audible and dim otherwise, serves the band's name,
        // algorithm, reverb caption, labels, values and triangles.
        const auto colour = audible ? layout::bandLit[i] : layout::bandDim[i];

        const auto text = [&g] (const juce::String& t, Rect area, float height, float tracking, juce::Colour c)
        {
            if (meets (g, textInk (area, height)))
                drawText (g, t, area, height, tracking, c, juce::Justification::centred);
        };

        // Pressed wins over latched, so the key shows down while held even when the switch is on.
        if (bandKey (b, BandKey::reverb).pressed)
            drawImage (g, skin.reverbDown[i], reverbDownPlaces[i]);
        else if (enabled)
            drawImage (g, skin.reverbLatched[i], reverbLatchedPlaces[i]);

        if (bandKey (b, BandKey::solo).pressed)
            drawImage (g, skin.soloDown[i], soloDownPlaces[i]);
        else if (soloed)
            drawImage (g, skin.soloLatched[i], soloLatchedPlaces[i]);

        drawIf (g, bandKey (b, BandKey::typeBack).pressed, skin.typePrev[i], typePrevPlaces[i]);
        drawIf (g, bandKey (b, BandKey::typeNext).pressed, skin.typeNext[i], typeNextPlaces[i]);

        // Pointers: the band's pointer image centred on each knob, turned through 270 degrees.
        const auto& pointer = audible ? skin.pointerOn[i] : skin.pointerDim[i];

        for (int cell = 0; cell < numCells; ++cell)
        {
            // An invalid or zero-sized pointer image is skipped; a zero size would divide by zero
            // in the scale below.
            if (! pointer.isValid() || pointer.getWidth() <= 0 || pointer.getHeight() <= 0 || ! meets (g, pointerReach (b, cell)))
                continue;

            const auto v = normalisedValue (knobs[i * (size_t) numCells + (size_t) cell]->target(), 0.0f);
            const auto area = pointerPlace (b, cell);
            // The turn sweeps 270 degrees centred on upright: 0 gives -135, 0.5 gives 0 and 1
            // gives +135 degrees.
            const auto turn = juce::degreesToRadians (v * 270.0f - 135.0f);

            // The image is scaled to the place's size, moved to its position and turned about its
            // centre, inside the pointer's full reach.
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
        // SOLO lights whenever the band is soloed, whether or not it is audible, while REVERB dims
        // with the band's audibility.
        text ("SOLO", layout::inBand (layout::r_solo0, b), keyCaption, 0.049f, soloed ? layout::bandLit[i] : layout::bandDim[i]);

        // Both triangles are filled in the band colour; drawTriangle itself does not check the
        // clip.
        g.setColour (colour);
        drawTriangle (g, layout::inBand (layout::r_type0_prev, b), 1.0f);
        drawTriangle (g, layout::inBand (layout::r_type0_next, b), -1.0f);

        for (int cell = 0; cell < numCells; ++cell)
        {
            const auto& info = cells[(size_t) cell];
            text (info.label, labelArea (b, cell), labelHeight, 0.039f, colour);

            // The value text is formatted from the band's live value, and only when its ink area
            // meets the clip.
            if (meets (g, textInk (valueArea (b, cell), valueHeight)))
                drawText (g, formatValue (info.kind, context.bandValue (b, info.suffix)), valueArea (b, cell), valueHeight, 0.02f, colour,
                          centred);
        }
    }

    void Surface::paintSlider (juce::Graphics& g, Slot* slider, juce::Rectangle<float> labelArea, juce::Rectangle<float> valueArea)
    {
        // A missing slider draws nothing.
        if (slider == nullptr)
            return;

        auto* p = slider->target();
        // With no parameter the rider sits at the middle of its travel.
        const auto v = normalisedValue (p, 0.5f);
        drawImage (g, Skin::get().slotRider, riderPlace (slider->x0, slider->x1, v));

        if (meets (g, textInk (labelArea, gainLabelHeight)))
            drawText (g, slider->label, labelArea, gainLabelHeight, 0.059f, layout::legendMain, juce::Justification::centredRight);

        // The value is converted back to real units for the text; with no parameter it shows 0.
        if (meets (g, textInk (valueArea, gainValueHeight)))
            drawText (g, formatValue (ParamKind::Gain, p != nullptr ? p->convertFrom0to1 (v) : 0.0f), valueArea, gainValueHeight, 0.02f,
                      layout::lcdMain, juce::Justification::centredLeft);
    }

    // The LEDs are drawn after the child components so that no child covers them.
    void Surface::paintOverChildren (juce::Graphics& g)
    {
        const auto& skin = Skin::get();

        for (size_t b = 0; b < (size_t) numBands; ++b)
            drawIf (g, context.bandEnabled ((int) b), skin.ledReverb[b], ledReverbPlaces[b]);

        // Only the key matching sizePercent gets the LED, moved by the same pitch as the size
        // keys.
        for (int k = 0; k < (int) sizes.size(); ++k)
            drawIf (g, sizePercent == sizes[(size_t) k], skin.ledSize,
                    layout::p_ledSize.translated (layout::sizeKeyPitch * (float) k, 0.0f));
    }
}
