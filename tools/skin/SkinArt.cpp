/*
 * Renders a reverb plug-in's skin as bitmap layers: a brushed-metal plate with recessed windows,
 * keys, knobs and slider tracks, plus separate overlay images for pressed and latched keys, knob
 * pointers, lit LEDs, the slider rider and dark panels, all drawn at two pixels per canvas unit.
 * Renderer::Impl holds the typefaces, a noise-textured ground image built once in its constructor,
 * and the fixed key list. drawPlate paints the whole plate from its pieces in a set order, and
 * keyLayer repaints it with one key in another state, then fades out everything beyond that key.
 * skinLayers gathers every named layer, and preview rebuilds them and composites them with sample
 * lettering and settings. Soft shadows come from filling a path into a single-channel mask,
 * box-blurring it three times and painting it as an alpha mask.
 */
#include "SkinArt.h"

#include "ui/TypefaceFont.h"
#include "ui/VlmLayout.h"

#include <cmath>
#include <map>
#include <random>

using namespace vlm;

namespace skinart
{
    namespace
    {
        namespace L = vlm::ui::layout;
        using Rect = juce::Rectangle<float>;
        using juce::Colour;
        namespace Colours = juce::Colours;
        using juce::Graphics;
        using juce::Image;
        using juce::Path;

        // Every image is rendered at this density, so a 10-unit rectangle becomes 20 pixels.
        // dropShadow's mask size, the ground image, renderArea and keyLayer's pixel-to-unit
        // mapping all depend on it.
        constexpr float pixelsPerUnit = 2.0f;

        // One light for everything, from the top left: raised parts throw shadows down and to the
        // right, recesses are shaded on their top and left walls and lit on their lower lips.
        const juce::Point<float> shadowDir { 0.55f, 1.0f };

        // Keys missing from a KeyStates map are drawn at rest. down and latched change the face
        // colours, the cap's shadow lift, the rim, and for latched alone the glow.
        enum class KeyState
        {
            rest,
            down,
            latched
        };
        // Drawing only checks for reverb, which adds an LED socket to the cap. The other kinds
        // only label the key.
        enum class KeyKind
        {
            top,
            program,
            size,
            reverb,
            solo,
            arrow
        };
        // left and right draw a chevron on the cap, and none draws nothing.
        enum class Glyph
        {
            none,
            left,
            right
        };

        // id is what KeyStates maps and keyLayer look up. band is -1 for keys outside the four
        // bands, and 0 to 3 otherwise, where it picks the band colour for the latched glow and the
        // LED socket.
        struct Key
        {
            juce::String id;
            Rect area;
            KeyKind kind;
            int band = -1;
            Glyph glyph = Glyph::none;
        };

        Rect inBand (Rect r, int b)
        {
            return L::inBand (r, b);
        }

        // Builds 25 keys: five top and preset keys, four size keys and four keys per band.
        // keyLayer finds keys by these ids, so the names built here must match the ones skinLayers
        // passes.
        std::vector<Key> allKeys()
        {
            std::vector<Key> keys {
                { "save", L::r_save, KeyKind::top },
                { "load", L::r_load, KeyKind::top },
                { "menu", L::r_menu, KeyKind::top },
                { "presetPrev", L::r_preset_prev, KeyKind::program, -1, Glyph::left },
                { "presetNext", L::r_preset_next, KeyKind::program, -1, Glyph::right },
            };

            // Size key k is the 75 % key shifted right by k pitches, with ids size0 to size3.
            for (int k = 0; k < 4; ++k)
                keys.push_back ({ "size" + juce::String (k), L::r_size75.translated (L::sizeKeyPitch * (float) k, 0), KeyKind::size });

            for (int b = 0; b < 4; ++b)
            {
                // Each band's keys come from the band-0 rectangles moved into band b, and keep b
                // so their colours can be picked later.
                keys.push_back ({ "reverb" + juce::String (b), inBand (L::r_on0, b), KeyKind::reverb, b });
                keys.push_back ({ "solo" + juce::String (b), inBand (L::r_solo0, b), KeyKind::solo, b });
                keys.push_back ({ "typePrev" + juce::String (b), inBand (L::r_type0_prev, b), KeyKind::arrow, b });
                keys.push_back ({ "typeNext" + juce::String (b), inBand (L::r_type0_next, b), KeyKind::arrow, b });
            }

            return keys;
        }

        using KeyStates = std::map<juce::String, KeyState>;

        //==========================================================================================
        // Soft shadows: a shape's coverage rendered at pixel resolution, blurred, then used as an
        // alpha mask for a colour.

        void boxBlur (std::vector<float>& v, int w, int h, int radius)
        {
            // A radius below one would average a single sample, so the buffer is left as it is.
            if (radius < 1)
                return;

            // One scratch line sized for the longer side serves both the row and the column
            // passes.
            std::vector<float> line ((size_t) std::max (w, h));
            // Blurs count lines of length samples, where index maps (line, position) to an offset
            // in v. Each line is copied out first, so the running sum reads unblurred values while
            // v is overwritten.
            const auto pass = [&] (int count, int length, auto index)
            {
                for (int i = 0; i < count; ++i)
                {
                    for (int j = 0; j < length; ++j)
                        line[(size_t) j] = v[index (i, j)];

                    float sum = 0.0f;
                    // Seeds the window with the samples from -radius to radius, clamped so the end
                    // sample repeats past each edge. For radius 2 this sums l0 + l0 + l0 + l1 +
                    // l2.
                    for (int j = -radius; j <= radius; ++j)
                        sum += line[(size_t) juce::jlimit (0, length - 1, j)];

                    for (int j = 0; j < length; ++j)
                    {
                        // Each output is the mean of 2 x radius + 1 samples. The window then
                        // slides by adding the sample entering at j + radius + 1 and dropping the
                        // one at j - radius, both clamped like the seed.
                        v[index (i, j)] = sum / (float) (2 * radius + 1);
                        sum += line[(size_t) juce::jlimit (0, length - 1, j + radius + 1)]
                               - line[(size_t) juce::jlimit (0, length - 1, j - radius)];
                    }
                }
            };

            // Three rounds of a row pass followed by a column pass. Repeated box blurs build up a
            // smooth, Gaussian-like falloff.
            for (int n = 0; n < 3; ++n)
            {
                pass (h, w, [w] (int row, int col) { return (size_t) (row * w + col); });
                pass (w, h, [w] (int col, int row) { return (size_t) (row * w + col); });
            }
        }

        // The mask covers the shape's bounds shifted by the offset and widened by 2 x blur + 2
        // units, then rounded out to whole units. Whole-unit corners land on whole pixels at two
        // pixels per unit. For example, blurUnits 1.2 gives a margin of 4.4 units.
        void dropShadow (Graphics& g, const Path& shape, juce::Point<float> offset, float blurUnits, Colour colour)
        {
            const auto margin = blurUnits * 2.0f + 2.0f;
            const auto area = shape.getBounds().translated (offset.x, offset.y).expanded (margin).getSmallestIntegerContainer().toFloat();

            // Shadows outside the clip are skipped. keyLayer and renderArea repaint the whole
            // plate for small areas, so most shadows are culled here.
            if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
                return;

            const auto w = (int) (area.getWidth() * pixelsPerUnit), h = (int) (area.getHeight() * pixelsPerUnit);
            // A cleared single-channel image, so pixels outside the shape start at zero coverage.
            Image mask (Image::SingleChannel, w, h, true);
            {
                Graphics mg (mask);
                // Maps shape coordinates into mask pixels: the offset is applied, the mask's
                // origin is moved to zero, and the result is scaled by pixelsPerUnit.
                mg.addTransform (
                    juce::AffineTransform::translation (offset.x - area.getX(), offset.y - area.getY()).scaled (pixelsPerUnit));
                mg.setColour (Colours::white);
                mg.fillPath (shape);
            }

            // Coverage is copied out as floats from 0 to 255 so the blur can accumulate without
            // rounding.
            std::vector<float> v ((size_t) (w * h));
            {
                const Image::BitmapData data (mask, Image::BitmapData::readOnly);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        v[(size_t) (y * w + x)] = *data.getPixelPointer (x, y);
            }

            // The blur radius in pixels is blurUnits x 2 / 1.7, rounded. For blurUnits 1.2 that is
            // 1.41, rounded to 1; for 4 it is 4.7, rounded to 5. Below about 0.43 units it rounds
            // to 0 and the shadow stays sharp.
            boxBlur (v, w, h, juce::roundToInt (blurUnits * pixelsPerUnit / 1.7f));

            {
                const Image::BitmapData data (mask, Image::BitmapData::writeOnly);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        *data.getPixelPointer (x, y) = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v[(size_t) (y * w + x)]));
            }

            g.setColour (colour);
            // Filling the alpha channel with the current brush paints the colour through the mask.
            // Stretching it over area maps each mask pixel back onto half a unit.
            g.drawImage (mask, area, juce::RectanglePlacement::stretchToFit, true);
        }

        // Clips to the shape, then casts a drop shadow from a frame that surrounds it, so the
        // shadow falls inward from the edges the offset points away from. A down-right offset such
        // as (1, 1.6) shades the top and left walls.
        void innerShadow (Graphics& g, const Path& shape, juce::Point<float> offset, float blurUnits, Colour colour)
        {
            const Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (shape);

            Path frame;
            // The rectangle is padded by the blur, both offset components and 4 units, so the
            // shadow of its outer edge cannot reach into the shape.
            frame.addRectangle (shape.getBounds().expanded (blurUnits * 2.0f + std::abs (offset.x) + std::abs (offset.y) + 4.0f));
            frame.addPath (shape);
            // Even-odd filling turns the added shape into a hole in the rectangle.
            frame.setUsingNonZeroWinding (false);
            dropShadow (g, frame, offset, blurUnits, colour);
        }

        /** A rim lit from the top left (raised) or from the bottom right (recessed). */
        void strokeLit (Graphics& g, const Path& outline, Rect bounds, float thickness, Colour lit, Colour shade, bool raised)
        {
            // The gradient runs diagonally across the bounds. A raised rim starts lit at the top
            // left, while a recessed rim starts shaded there and is lit at the bottom right.
            const auto a = bounds.getTopLeft(), b = bounds.getBottomRight();
            juce::ColourGradient grad (raised ? lit : shade, a.x, a.y, raised ? shade : lit, b.x, b.y, false);
            // Halfway along, the two colours are mixed and set to 30 % alpha, so the rim fades
            // where it turns between lit and shaded.
            grad.addColour (0.5, lit.interpolatedWith (shade, 0.5f).withMultipliedAlpha (0.3f));
            g.setGradientFill (grad);
            g.strokePath (outline, juce::PathStrokeType (thickness));
        }

        Path roundRect (Rect r, float corner)
        {
            Path p;
            p.addRoundedRectangle (r, corner);
            return p;
        }

        Path circle (juce::Point<float> c, float radius)
        {
            Path p;
            p.addEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
            return p;
        }

        // 0 degrees points straight up and angles grow clockwise, because y grows downward. For
        // example, 90 degrees gives (c.x + radius, c.y).
        juce::Point<float> onCircle (juce::Point<float> c, float radius, float degreesFromUp)
        {
            const auto a = juce::degreesToRadians (degreesFromUp);
            return { c.x + radius * std::sin (a), c.y - radius * std::cos (a) };
        }

        // amount 0 keeps the colour unchanged and 1 gives white.
        Colour lighter (Colour c, float amount)
        {
            return c.interpolatedWith (Colours::white, amount);
        }
    }

    //==============================================================================================

    struct Renderer::Impl
    {
        Faces faces;
        Image ground;
        // The fixed key list is built once and shared by drawPlate and keyLayer.
        std::vector<Key> keys = allKeys();

        // makeGround is static, so it does not read faces or keys while the initialiser runs.
        explicit Impl (Faces f) : faces (std::move (f)), ground (makeGround()) {}

        //==========================================================================================
        // The brushed plate: long horizontal streaks, fine grain, and the broad fall-off of one
        // light from the top left.

        /** Blurs each row with a box of 2 x radius + 1 pixels, twice, wrapping round at the ends
            so the streaks run on across the plate's edges. */
        static void wrappedHorizontalBlur (std::vector<float>& v, int w, int h, int radius)
        {
            // The wrapped indices (j + w) % w and (x - radius + w) % w stay non-negative only
            // while radius is at most w.
            std::vector<float> line ((size_t) w);
            for (int y = 0; y < h; ++y)
            {
                for (int pass = 0; pass < 2; ++pass)
                {
                    // Each pass copies the row again, so the second pass blurs the first pass's
                    // output.
                    std::copy (v.begin() + y * w, v.begin() + (y + 1) * w, line.begin());
                    float sum = 0.0f;
                    for (int j = -radius; j <= radius; ++j)
                        sum += line[(size_t) ((j + w) % w)];
                    for (int x = 0; x < w; ++x)
                    {
                        v[(size_t) (y * w + x)] = sum / (float) (2 * radius + 1);
                        sum += line[(size_t) ((x + radius + 1) % w)] - line[(size_t) ((x - radius + w) % w)];
                    }
                }
            }
        }

        /** Scales the field to an RMS of 1. */
        static void normalise (std::vector<float>& v)
        {
            // Blurring averages noise down to a small amplitude. Dividing by the RMS gives each
            // field unit strength, so the weights in makeGround alone set how the fields mix.
            double sq = 0.0;
            for (auto x : v)
                sq += (double) x * x;
            const auto rms = (float) std::sqrt (sq / (double) v.size());
            for (auto& x : v)
                x /= rms;
        }

        static Image makeGround()
        {
            // One pixel grid covers the whole canvas at pixelsPerUnit.
            constexpr int w = (int) (L::canvasWidth * pixelsPerUnit), h = (int) (L::canvasHeight * pixelsPerUnit);
            // The fixed seed makes the ground the same on every run, so images rendered in
            // separate runs share the same grain.
            std::mt19937 rng (0x5eed);
            std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

            std::vector<float> streak ((size_t) (w * h)), fine ((size_t) (w * h)), grain ((size_t) (w * h));
            // All three fields draw from one generator in the order streak, fine, grain, so
            // resizing one changes the noise in the others.
            for (auto* field : { &streak, &fine, &grain })
                for (auto& x : *field)
                    x = uniform (rng);

            // A 90-pixel radius (45 units) stretches the noise into long streaks, and a 10-pixel
            // radius gives a finer brush. The grain stays unblurred and is not normalised, so its
            // uniform values on [-1, 1] keep an RMS near 0.58.
            wrappedHorizontalBlur (streak, w, h, 90);
            wrappedHorizontalBlur (fine, w, h, 10);
            normalise (streak);
            normalise (fine);

            Image image (Image::RGB, w, h, false);
            const Image::BitmapData data (image, Image::BitmapData::writeOnly);
            const auto base = L::plate;

            for (int y = 0; y < h; ++y)
            {
                // fx and fy are fractions of the plate from 0 to 1.
                const auto fy = (float) y / (float) h;
                for (int x = 0; x < w; ++x)
                {
                    const auto fx = (float) x / (float) w;
                    const auto i = (size_t) (y * w + x);

                    // Brightness falls linearly from 1.16 at the top left to 0.92 at the bottom
                    // right. A Gaussian ridge centred at fx 0.32 and 0.22 wide adds up to 0.07. At
                    // fx 0.32, fy 0 this gives 1.16 - 0.042 + 0.07 = 1.188.
                    const auto light =
                        1.16f - 0.24f * (0.55f * fx + 0.45f * fy) + 0.07f * std::exp (-std::pow ((fx - 0.32f) / 0.22f, 2.0f));
                    // The texture scales brightness by a few percent around 1, weighted most
                    // toward the streaks.
                    const auto texture = 1.0f + 0.045f * streak[i] + 0.035f * fine[i] + 0.03f * grain[i];
                    const auto k = light * texture;

                    // Blue gets an extra 1 % on top of the shared factor.
                    data.setPixelColour (
                        x, y,
                        Colour::fromFloatRGBA (base.getFloatRed() * k, base.getFloatGreen() * k, base.getFloatBlue() * k * 1.01f, 1.0f));
                }
            }

            return image;
        }

        //==========================================================================================
        // Pieces of the plate

        void drawGround (Graphics& g)
        {
            // Scaling by one half maps the ground's pixels back onto canvas units.
            g.drawImageTransformed (ground, juce::AffineTransform::scale (1.0f / pixelsPerUnit));

            // The plate's own edge: a fine chamfer catching the light on top and left.
            const Rect edge (0.5f, 0.5f, L::canvasWidth - 1.0f, L::canvasHeight - 1.0f);
            // The edge rectangle is inset by half a unit, so the 1-unit stroke lies inside the
            // canvas.
            strokeLit (g, roundRect (edge, 3.0f), edge, 1.0f, Colours::white.withAlpha (0.16f), Colours::black.withAlpha (0.5f), true);
        }

        // A dark 1-unit line with a faint light line just below it, so the groove's lower lip
        // catches the light.
        void groove (Graphics& g, float y, float x0, float x1)
        {
            g.setColour (Colours::black.withAlpha (0.45f));
            g.fillRect (x0, y, x1 - x0, 1.0f);
            g.setColour (Colours::white.withAlpha (0.07f));
            g.fillRect (x0, y + 1.0f, x1 - x0, 0.8f);
        }

        // angle turns the hex socket, so each screw can sit at a different turn.
        void screw (Graphics& g, juce::Point<float> c, float angle)
        {
            // The shadow is 0.2 units wider than the body, so a dark edge shows all round it.
            dropShadow (g, circle (c, 5.2f), shadowDir * 0.8f, 1.4f, Colours::black.withAlpha (0.7f));
            juce::ColourGradient body (Colour (0xff6c767d), c.x - 4, c.y - 4, Colour (0xff262c31), c.x + 4, c.y + 5, false);
            g.setGradientFill (body);
            g.fillPath (circle (c, 5.0f));
            strokeLit (g, circle (c, 4.6f), { c.x - 5, c.y - 5, 10, 10 }, 0.7f, Colours::white.withAlpha (0.5f),
                       Colours::black.withAlpha (0.5f), true);

            // Hex socket
            Path hex;
            // Six vertices 60 degrees apart on a 2-unit radius, offset by angle. The first vertex
            // starts the sub-path.
            for (int i = 0; i < 6; ++i)
            {
                const auto p = onCircle (c, 2.0f, angle + 60.0f * (float) i);
                i == 0 ? hex.startNewSubPath (p) : hex.lineTo (p);
            }
            hex.closeSubPath();
            g.setColour (Colour (0xff0d1013));
            g.fillPath (hex);
            // A down-right inner shadow darkens the socket's upper and left walls.
            innerShadow (g, hex, { 0.4f, 0.6f }, 0.6f, Colours::black);
        }

        /** A recessed dark window: glass for the display, LCD windows for names and readouts. */
        void window (Graphics& g, Rect r, float corner, float bezel)
        {
            // The cull area adds 6 units beyond the bezel to take in its shadows.
            if (! g.clipRegionIntersects (r.expanded (bezel + 6.0f).getSmallestIntegerContainer()))
                return;

            // Machined bezel: a shallow chamfered frame cut into the plate.
            const auto outer = r.expanded (bezel);
            // The frame's corner grows by the bezel, so it stays concentric with the glass.
            const auto frame = roundRect (outer, corner + bezel);
            juce::ColourGradient frameFill (Colour (0xff0f1417), outer.getX(), outer.getY(), Colour (0xff2a3238), outer.getRight(),
                                            outer.getBottom(), false);
            g.setGradientFill (frameFill);
            g.fillPath (frame);
            // Recessed rim, lit on its lower right lip.
            strokeLit (g, frame, outer, 0.9f, Colours::white.withAlpha (0.20f), Colours::black.withAlpha (0.65f), false);

            const auto glass = roundRect (r, corner);
            juce::ColourGradient glassFill (L::glass, r.getX(), r.getY(), Colour (0xff0a0e13), r.getX(), r.getBottom(), false);
            g.setGradientFill (glassFill);
            g.fillPath (glass);
            // The inner shadow is laid over the glass fill, then a recessed rim is stroked on top.
            innerShadow (g, glass, { 1.0f, 1.6f }, 2.2f, Colours::black.withAlpha (0.9f));
            strokeLit (g, glass, r, 0.6f, Colours::white.withAlpha (0.10f), Colours::black.withAlpha (0.8f), false);
        }

        void displayGlass (Graphics& g)
        {
            const auto r = L::r_display;
            window (g, r, 9.0f, 4.0f);

            // The graticule needs only the glass itself, so it uses a tighter cull than window's.
            if (! g.clipRegionIntersects (r.getSmallestIntegerContainer()))
                return;

            // A faint graticule on the glass: decades and their steps along the display's
            // logarithmic axis, level lines above the bars' base line.
            const Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (roundRect (r.reduced (2.0f), 8.0f));
            const auto bars = L::r_spectrum;
            // Maps 20 Hz to canvas x 36 and 20 kHz to 1164 on a log scale, regardless of where the
            // bars rectangle sits. For example, 200 Hz gives 36 + 1128 / 3 = 412.
            const auto xOf = [] (float f) { return 36.0f + 1128.0f * std::log (f / 20.0f) / std::log (1000.0f); };

            // Steps run from 10 Hz to 90 kHz, and those outside 20 Hz to 20 kHz are skipped. m = 1
            // marks a decade and gets a brighter line.
            for (float decade : { 10.0f, 100.0f, 1000.0f, 10000.0f })
                for (int m = 1; m <= 9; ++m)
                {
                    const auto f = decade * (float) m;
                    if (f < 20.0f || f > 20000.0f)
                        continue;
                    const auto x = xOf (f);
                    g.setColour (L::lcdMain.withAlpha (m == 1 ? 0.10f : 0.04f));
                    // Lines start 6 units above the bars and run to their base.
                    g.fillRect (x - 0.25f, bars.getY() - 6.0f, 0.5f, bars.getHeight() + 6.0f);
                }

            for (int i = 1; i <= 4; ++i)
            {
                // Four level lines sit at 21.75, 43.5, 65.25 and 87 % of the bars' height above
                // the base.
                const auto y = bars.getBottom() - bars.getHeight() * 0.87f * (float) i / 4.0f;
                g.setColour (L::lcdMain.withAlpha (0.035f));
                g.fillRect (bars.getX(), y - 0.25f, bars.getWidth(), 0.5f);
            }

            g.setColour (L::lcdMain.withAlpha (0.12f));
            g.fillRect (bars.getX(), bars.getBottom(), bars.getWidth(), 0.6f);
        }

        void bay (Graphics& g, int b)
        {
            const auto r = inBand (L::r_bay0, b);
            // The 8-unit margin covers the pocket's inner shadow and rim.
            if (! g.clipRegionIntersects (r.expanded (8.0f).getSmallestIntegerContainer()))
                return;

            // A shallow pocket milled into the plate, its floor a little darker.
            const auto pocket = roundRect (r, 10.0f);
            // A flat darkening goes down first, then a top-to-bottom gradient deepens the pocket
            // toward its floor.
            g.setColour (Colours::black.withAlpha (0.22f));
            g.fillPath (pocket);
            juce::ColourGradient floor (Colours::white.withAlpha (0.025f), r.getX(), r.getY(), Colours::black.withAlpha (0.10f), r.getX(),
                                        r.getBottom(), false);
            g.setGradientFill (floor);
            g.fillPath (pocket);
            innerShadow (g, pocket, { 1.4f, 2.2f }, 3.0f, Colours::black.withAlpha (0.75f));
            strokeLit (g, pocket, r, 1.0f, Colours::white.withAlpha (0.13f), Colours::black.withAlpha (0.55f), false);

            // A hairline in the band's colour under the band name.
            const auto name = inBand (L::r_bandname0, b);
            // The gradient is transparent at both ends and peaks at 38 % alpha halfway along. The
            // hairline is inset 14 units at each side and drawn 3 units below the name.
            juce::ColourGradient accent (L::bandLit[(size_t) b].withAlpha (0.0f), name.getX() + 14.0f, 0,
                                         L::bandLit[(size_t) b].withAlpha (0.0f), name.getRight() - 14.0f, 0, false);
            accent.addColour (0.5, L::bandLit[(size_t) b].withAlpha (0.38f));
            g.setGradientFill (accent);
            g.fillRect (name.getX() + 14.0f, name.getBottom() + 3.0f, name.getWidth() - 28.0f, 0.7f);

            // The type readout window loses one unit at top and bottom.
            window (g, inBand (L::r_type0, b).reduced (0.0f, 1.0f), 4.0f, 1.5f);
        }

        //==========================================================================================
        // Keys

        void keyCap (Graphics& g, const Key& key, KeyState state)
        {
            const auto r = key.area;
            if (! g.clipRegionIntersects (r.expanded (10.0f).getSmallestIntegerContainer()))
                return;

            // The corner radius is 18 % of the key's height, capped at 6. A 30-unit key gets 5.4.
            const auto corner = juce::jmin (6.0f, r.getHeight() * 0.18f);
            // Paint order matters, because each part covers the last: well, then face and its
            // shadow, then rim, then glow, chevron and LED socket.
            const auto well = keyWell (g, r, corner);
            const auto cap = roundRect (r, corner);

            keyFace (g, cap, r, well, state);
            keyRim (g, cap, r, corner, state);

            if (state == KeyState::latched)
                latchedGlow (g, cap, r, corner, key.band >= 0 ? L::bandLit[(size_t) key.band] : Colour (0xffcfe6f2));

            if (key.glyph != Glyph::none)
                chevron (g, r.getCentre(), key.glyph == Glyph::left ? -1.0f : 1.0f, state);

            if (key.kind == KeyKind::reverb)
                ledSocket (g, L::r_on0_led.translated (L::bandPitch * (float) key.band, 0.0f), key.band);
        }

        /** The well the key sits in; returns its outline. */
        Path keyWell (Graphics& g, Rect r, float corner)
        {
            // The well extends 2 units beyond the cap, and its corner grows by 2 to stay
            // concentric.
            const auto wellRect = r.expanded (2.0f);
            const auto well = roundRect (wellRect, corner + 2.0f);
            g.setColour (Colour (0xff07090b).withAlpha (0.75f));
            g.fillPath (well);
            strokeLit (g, well, wellRect, 0.8f, Colours::white.withAlpha (0.16f), Colours::black.withAlpha (0.6f), false);
            return well;
        }

        /** The cap's face: its shadow in the well, lower the further the key is in, then its
            shading and a satin grain. */
        void keyFace (Graphics& g, const Path& cap, Rect r, const Path& well, KeyState state)
        {
            Colour top, bottom;
            // At rest and latched the face is lighter at the top. Down reverses this, so the top
            // is darker than the bottom.
            switch (state)
            {
                case KeyState::rest:
                    top = Colour (0xff434c54);
                    bottom = Colour (0xff272e34);
                    break;
                case KeyState::latched:
                    top = Colour (0xff2f373e);
                    bottom = Colour (0xff22292f);
                    break;
                case KeyState::down:
                    top = Colour (0xff1c2226);
                    bottom = Colour (0xff252c31);
                    break;
            }

            {
                const Graphics::ScopedSaveState saved (g);
                // Clipping to the well keeps the cap's shadow inside its well.
                g.reduceClipRegion (well);
                // The lift sets how far the shadow falls: 1 at rest, 0.45 latched, 0.1 down. At
                // rest the shadow moves 2.2 units along shadowDir with a 3.2-unit blur; down, it
                // moves 0.22 units with a 1.4-unit blur.
                const auto lift = state == KeyState::rest ? 1.0f : (state == KeyState::latched ? 0.45f : 0.1f);
                dropShadow (g, cap, shadowDir * (2.2f * lift), 1.2f + 2.0f * lift, Colours::black.withAlpha (0.85f));
            }

            juce::ColourGradient face (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false);
            g.setGradientFill (face);
            g.fillPath (cap);

            // Fine horizontal satin on the cap, taken from the plate's own grain.
            const Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (cap);
            g.setOpacity (0.18f);
            // Uses the same ground image and transform as drawGround, so the cap's grain lines up
            // with the plate's.
            g.drawImageTransformed (ground, juce::AffineTransform::scale (1.0f / pixelsPerUnit));
        }

        /** A key at rest catches the light on its upper half and its chamfer; a pressed one sits in
            its own shade. */
        void keyRim (Graphics& g, const Path& cap, Rect r, float corner, KeyState state)
        {
            // At rest a sheen fades from the top edge to the middle, and a raised rim is stroked
            // just inside the edge.
            if (state == KeyState::rest)
            {
                juce::ColourGradient sheen (Colours::white.withAlpha (0.10f), r.getX(), r.getY(), Colours::white.withAlpha (0.0f), r.getX(),
                                            r.getCentreY(), false);
                g.setGradientFill (sheen);
                g.fillPath (cap);
                strokeLit (g, roundRect (r.reduced (0.6f), corner - 0.6f), r, 1.0f, Colours::white.withAlpha (0.30f),
                           Colours::black.withAlpha (0.45f), true);
            }
            else
            {
                // A pressed cap gets a deeper, darker inner shadow than a latched one, and a
                // recessed rim.
                innerShadow (g, cap, { 0.8f, 1.4f }, state == KeyState::down ? 2.6f : 1.8f,
                             Colours::black.withAlpha (state == KeyState::down ? 0.85f : 0.6f));
                strokeLit (g, roundRect (r.reduced (0.5f), corner - 0.5f), r, 0.8f, Colours::white.withAlpha (0.10f),
                           Colours::black.withAlpha (0.5f), false);
            }
        }

        /** An engaged key lights its lower edge from within. */
        void latchedGlow (Graphics& g, const Path& cap, Rect r, float corner, Colour accent)
        {
            const Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (cap);
            // Transparent from 55 % of the height above the bottom, rising to 15 % of the accent
            // at the bottom edge.
            juce::ColourGradient glow (accent.withAlpha (0.0f), r.getX(), r.getBottom() - r.getHeight() * 0.55f, accent.withAlpha (0.15f),
                                       r.getX(), r.getBottom(), false);
            g.setGradientFill (glow);
            g.fillPath (cap);
            g.setColour (accent.withAlpha (0.55f));
            g.fillRect (r.getX() + corner, r.getBottom() - 1.6f, r.getWidth() - 2.0f * corner, 0.8f);
        }

        /** A stroked chevron pointing left (dir -1) or right (dir 1), with its shadow. */
        void chevron (Graphics& g, juce::Point<float> c, float dir, KeyState state)
        {
            Path chevron;
            // The arms start 3.5 units behind the centre, 7 units above and below it, and meet at
            // the tip 3.5 units ahead in direction dir.
            chevron.startNewSubPath (c.x - dir * 3.5f, c.y - 7.0f);
            chevron.lineTo (c.x + dir * 3.5f, c.y);
            chevron.lineTo (c.x - dir * 3.5f, c.y + 7.0f);
            const juce::PathStrokeType stroke (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.setColour (Colours::black.withAlpha (0.55f));
            // The shadow copy is offset 0.5 right and 0.9 down and drawn first, so the legend
            // stroke covers it.
            g.strokePath (chevron, stroke, juce::AffineTransform::translation (0.5f, 0.9f));
            // A held key's chevron is dimmer.
            g.setColour (L::legendMain.withAlpha (state == KeyState::down ? 0.65f : 0.85f));
            g.strokePath (chevron, stroke);
        }

        void ledSocket (Graphics& g, Rect led, int band)
        {
            const auto c = led.getCentre();
            // A chromed bezel around a dark lens that shows a hint of its colour when off.
            dropShadow (g, circle (c, 6.8f), shadowDir * 0.6f, 1.0f, Colours::black.withAlpha (0.6f));
            // The chromed bezel is 6.8 units in radius and the lens 5, leaving a 1.8-unit ring.
            juce::ColourGradient ring (Colour (0xff8d979e), c.x - 5, c.y - 6, Colour (0xff1b2024), c.x + 5, c.y + 6, false);
            g.setGradientFill (ring);
            g.fillPath (circle (c, 6.8f));
            const auto lens = circle (c, 5.0f);
            // Radial fill from just up-left of the centre, from a darkened dim band colour out to
            // near black.
            juce::ColourGradient lensFill (L::bandDim[(size_t) band].darker (0.6f), c.x - 2, c.y - 3, Colour (0xff06080a), c.x + 3, c.y + 4,
                                           true);
            g.setGradientFill (lensFill);
            g.fillPath (lens);
            innerShadow (g, lens, { 0.5f, 0.8f }, 1.0f, Colours::black);
            g.setColour (Colours::white.withAlpha (0.22f));
            // A small highlight up and to the left of the centre.
            g.fillEllipse (c.x - 2.8f, c.y - 3.4f, 2.2f, 1.6f);
        }

        void sizeLedSlot (Graphics& g, int k)
        {
            // Slot k is the 75 % key's slot shifted by k key pitches.
            const auto r = L::r_size75_led.translated (L::sizeKeyPitch * (float) k, 0.0f);
            const auto slot = roundRect (r, 1.75f);
            g.setColour (Colour (0xff050709));
            g.fillPath (slot);
            strokeLit (g, slot, r.expanded (0.5f), 0.6f, Colours::white.withAlpha (0.18f), Colours::black.withAlpha (0.7f), false);
        }

        //==========================================================================================
        // Knobs and sliders

        void knob (Graphics& g, Rect area)
        {
            if (! g.clipRegionIntersects (area.expanded (6.0f).getSmallestIntegerContainer()))
                return;

            // The ticks go down first, then the skirt and its shadow, then the cap over both.
            const auto c = area.getCentre();
            knobScale (g, c);
            knobSkirt (g, c);
            knobCap (g, c, area);
        }

        /** The scale over the pointer's travel, -135 to +135 degrees. */
        void knobScale (Graphics& g, juce::Point<float> c)
        {
            for (int i = 0; i <= 30; ++i)
            {
                // 31 ticks, 9 degrees apart, from -135 to +135. Every third is major and the two
                // ends are longest; for example, i = 15 is the major tick straight up.
                const auto angle = -135.0f + 9.0f * (float) i;
                const auto major = i % 3 == 0;
                const auto ends = i == 0 || i == 30;
                const auto r0 = major ? 32.0f : 33.2f, r1 = ends ? 37.6f : (major ? 36.6f : 35.2f);
                Path tick;
                tick.startNewSubPath (onCircle (c, r0, angle));
                tick.lineTo (onCircle (c, r1, angle));
                g.setColour (Colours::black.withAlpha (0.5f));
                // The shadow copy is stroked first, offset 0.35 right and 0.5 down.
                g.strokePath (tick, juce::PathStrokeType (major ? 1.3f : 0.9f), juce::AffineTransform::translation (0.35f, 0.5f));
                g.setColour (L::legendMain.withAlpha (major ? 0.62f : 0.30f));
                g.strokePath (tick, juce::PathStrokeType (major ? 1.1f : 0.7f));
            }
        }

        /** The body's knurled skirt, under the cap. */
        void knobSkirt (Graphics& g, juce::Point<float> c)
        {
            const auto skirt = circle (c, 27.0f);
            // The skirt's shadow is the longest and softest on the knob.
            dropShadow (g, skirt, shadowDir * 3.2f, 4.0f, Colours::black.withAlpha (0.85f));
            juce::ColourGradient skirtFill (Colour (0xff3a4349), c.x - 20, c.y - 22, Colour (0xff111518), c.x + 18, c.y + 24, false);
            g.setGradientFill (skirtFill);
            g.fillPath (skirt);

            // 72 ridges, 5 degrees apart, alternating between lit and dark.
            for (int i = 0; i < 72; ++i)
            {
                const auto angle = 5.0f * (float) i;
                Path ridge;
                ridge.startNewSubPath (onCircle (c, 23.6f, angle));
                ridge.lineTo (onCircle (c, 26.6f, angle));
                // facing is 1 at 320 degrees, toward the top left, and 0 at 140. For example, the
                // ridge at 320 degrees gets alpha 0.21, the one at 140 degrees 0.05.
                const auto facing = 0.5f + 0.5f * std::cos (juce::degreesToRadians (angle + 40.0f));
                g.setColour (i % 2 == 0 ? Colours::white.withAlpha (0.05f + 0.16f * facing) : Colours::black.withAlpha (0.35f));
                g.strokePath (ridge, juce::PathStrokeType (0.8f));
            }

            strokeLit (g, circle (c, 26.6f), { c.x - 27, c.y - 27, 54, 54 }, 0.8f, Colours::white.withAlpha (0.30f),
                       Colours::black.withAlpha (0.6f), true);
        }

        /** The spun cap: its faint, irregular rings differ from knob to knob, seeded by where the
            knob is. */
        void knobCap (Graphics& g, juce::Point<float> c, Rect area)
        {
            const auto capR = 22.0f;
            const auto cap = circle (c, capR);
            dropShadow (g, cap, shadowDir * 0.9f, 1.2f, Colours::black.withAlpha (0.7f));
            juce::ColourGradient capFill (Colour (0xff3f484f), c.x - 10, c.y - 14, Colour (0xff1a1f23), c.x + 12, c.y + 18, false);
            capFill.addColour (0.45, Colour (0xff2b3238));
            g.setGradientFill (capFill);
            g.fillPath (cap);

            // Seeded from the knob's position, so a knob always gets the same rings and knobs at
            // different positions get different ones.
            std::mt19937 rng ((unsigned) (area.getX() * 7 + area.getY() * 13));
            std::uniform_real_distribution<float> u (0.0f, 1.0f);
            // Rings run from radius 1.5 in steps of 0.55 up to just under the cap radius, about 38
            // rings.
            for (float rr = 1.5f; rr < capR; rr += 0.55f)
            {
                // Each ring takes two draws, one for light or dark and one for alpha, so changing
                // the number of draws changes every later ring.
                g.setColour ((u (rng) > 0.5f ? Colours::white : Colours::black).withAlpha (0.015f + 0.035f * u (rng)));
                g.drawEllipse (c.x - rr, c.y - rr, rr * 2.0f, rr * 2.0f, 0.4f);
            }

            spunShine (g, cap, c, capR);
            strokeLit (g, circle (c, capR - 0.4f), { c.x - capR, c.y - capR, capR * 2, capR * 2 }, 0.9f, Colours::white.withAlpha (0.42f),
                       Colours::black.withAlpha (0.55f), true);
        }

        /** Light on a spun surface gathers in two opposite wedges along the light's axis: many thin
            slices whose brightness falls off with the angle from the light. */
        void spunShine (Graphics& g, const Path& cap, juce::Point<float> c, float capR)
        {
            const Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (cap);

            // Slices start every 2 degrees and span 2.2 degrees, so neighbours overlap slightly.
            for (int i = 0; i < 360; i += 2)
            {
                const auto angle = (float) i;
                // |cos(angle + 45)|^6 peaks at 315 degrees, toward the top left, and at 135. The
                // top-left wedge gets strength 0.16 and the opposite one 0.07. At 0 degrees,
                // 0.707^6 = 0.125 gives a strength of 0.02.
                const auto facing = std::pow (std::abs (std::cos (juce::degreesToRadians (angle + 45.0f))), 6.0f);
                const auto strength = facing * (std::cos (juce::degreesToRadians (angle + 45.0f)) > 0 ? 0.16f : 0.07f);
                // Slices fainter than 0.004 would not show, so they are skipped.
                if (strength < 0.004f)
                    continue;
                Path slice;
                slice.startNewSubPath (c);
                slice.addCentredArc (c.x, c.y, capR, capR, 0.0f, juce::degreesToRadians (angle - 1.1f),
                                     juce::degreesToRadians (angle + 1.1f));
                slice.closeSubPath();
                const auto edge = onCircle (c, capR, angle);
                // Each slice brightens from 40 % of its strength at the centre to full strength at
                // the rim.
                juce::ColourGradient shine (Colours::white.withAlpha (strength * 0.4f), c.x, c.y, Colours::white.withAlpha (strength),
                                            edge.x, edge.y, true);
                g.setGradientFill (shine);
                g.fillPath (slice);
            }
        }

        void sliderTrack (Graphics& g, Rect slot)
        {
            if (! g.clipRegionIntersects (slot.expanded (14.0f).getSmallestIntegerContainer()))
                return;

            const auto cy = slot.getCentreY();
            const auto x0 = slot.getX(), x1 = slot.getRight();

            // Scale: 20 steps over the rider's travel, longer marks at the quarters.
            for (int i = 0; i <= 20; ++i)
            {
                // 21 marks along the slot, with majors at i = 0, 5, 10, 15 and 20.
                const auto x = x0 + (x1 - x0) * (float) i / 20.0f;
                const auto major = i % 5 == 0;
                const auto len = major ? 5.0f : 3.0f;
                for (float side : { -1.0f, 1.0f })
                {
                    // On both sides the marks begin 6.5 units from the centre line and run
                    // outward, so the mark above ends at yStart.
                    const auto yStart = cy + side * 6.5f;
                    const Rect mark (x - (major ? 0.55f : 0.4f), side < 0 ? yStart - len : yStart, major ? 1.1f : 0.8f, len);
                    g.setColour (Colours::black.withAlpha (0.45f));
                    g.fillRect (mark.translated (0.35f, 0.5f));
                    g.setColour (L::legendMain.withAlpha (major ? 0.55f : 0.28f));
                    g.fillRect (mark);
                }
            }

            // The groove runs 9 units past both ends of the rider's travel.
            const Rect grooveRect (x0 - 9.0f, cy - 3.0f, (x1 - x0) + 18.0f, 6.0f);
            const auto grooveShape = roundRect (grooveRect, 3.0f);
            g.setColour (Colour (0xff040506));
            g.fillPath (grooveShape);
            innerShadow (g, grooveShape, { 0.6f, 1.0f }, 1.2f, Colours::black);
            strokeLit (g, roundRect (grooveRect.expanded (0.6f), 3.6f), grooveRect, 0.7f, Colours::white.withAlpha (0.20f),
                       Colours::black.withAlpha (0.6f), false);
        }

        //==========================================================================================
        // Lettering

        Path lettering (const juce::String& text, const juce::Typeface::Ptr& face, float height, float tracking, Rect box,
                        juce::Justification justification)
        {
            juce::GlyphArrangement glyphs;
            // The line is laid out at the origin, and the placement below moves it into the box.
            glyphs.addLineOfText (fontFromTypeface (face, height, tracking), text, 0.0f, 0.0f);
            Path path;
            glyphs.createPath (path);

            // Place by the ink's own bounds, so tracking after the last letter does not shift it.
            const auto ink = path.getBounds();
            // The justification places the ink's bounds inside box. The difference between the
            // placed and original corners becomes the translation.
            const auto placed = justification.appliedToRectangle (ink, box);
            path.applyTransform (juce::AffineTransform::translation (placed.getX() - ink.getX(), placed.getY() - ink.getY()));
            return path;
        }

        /** Letters printed in a light satin ink that stands slightly proud of the plate. */
        void engrave (Graphics& g, const Path& text, Colour top, Colour bottom)
        {
            const auto b = text.getBounds();
            // The shadow falls down and right of the letters before they are filled.
            dropShadow (g, text, shadowDir * 0.9f, 0.9f, Colours::black.withAlpha (0.75f));
            juce::ColourGradient ink (top, b.getX(), b.getY(), bottom, b.getX(), b.getBottom(), false);
            g.setGradientFill (ink);
            g.fillPath (text);
        }

        void title (Graphics& g)
        {
            // The title is set in the bold face with wide tracking, left-aligned in its box.
            const auto text = lettering ("VELMORA", faces.bold, 30.0f, 0.26f, L::r_title, juce::Justification::centredLeft);
            engrave (g, text, Colour (0xfff1f7fa), Colour (0xffa9b6be));
        }

        void wordmark (Graphics& g)
        {
            const auto r = L::r_wordmark;
            const auto text =
                lettering ("Orvanta", faces.medium, 27.0f, 0.04f, r.withTrimmedLeft (34.0f), juce::Justification::centredLeft);
            engrave (g, text, Colour (0xffd9e4ea), Colour (0xff8e9aa2));

            // The maker's mark: a dot with two rings spreading from it, as a sound into a room.
            const auto ink = text.getBounds();
            // The mark sits 15 units in from the box's left edge and is centred on the letters'
            // ink, not on the box.
            const juce::Point<float> c (r.getX() + 15.0f, ink.getCentreY());
            Path mark;
            mark.addEllipse (c.x - 3.0f, c.y - 3.0f, 6.0f, 6.0f);
            for (float radius : { 7.5f, 12.0f })
            {
                Path arc;
                // Angles count clockwise from straight up, as in onCircle, so 25 to 155 degrees is
                // an arc on the right side of the dot.
                arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::degreesToRadians (25.0f), juce::degreesToRadians (155.0f), true);
                // Each arc is replaced by its stroked outline so engrave can fill it.
                juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (arc, arc);
                mark.addPath (arc);
            }
            engrave (g, mark, Colour (0xffd9e4ea), Colour (0xff8e9aa2));
        }

        //==========================================================================================

        void drawPlate (Graphics& g, const KeyStates& states)
        {
            // Later pieces cover earlier ones, so the ground goes first, windows and bays before
            // keys, and knobs and sliders after them.
            drawGround (g);

            // Two full-width grooves at y 108 and 776, inset 24 units from each side.
            groove (g, 108.0f, 24.0f, 1176.0f);
            groove (g, 776.0f, 24.0f, 1176.0f);

            // One screw per corner, each turned to its own angle.
            for (auto [pos, angle] :
                 { std::pair { juce::Point<float> (14, 14), 12.0f }, std::pair { juce::Point<float> (1186, 14), 41.0f },
                   std::pair { juce::Point<float> (14, 866), 27.0f }, std::pair { juce::Point<float> (1186, 866), 3.0f } })
                screw (g, pos, angle);

            title (g);
            wordmark (g);

            window (g, L::r_preset_name, 5.0f, 2.0f);
            displayGlass (g);

            for (int b = 0; b < 4; ++b)
                bay (g, b);

            for (int k = 0; k < 4; ++k)
                sizeLedSlot (g, k);

            for (const auto& key : keys)
            {
                // Keys not in states are drawn at rest, so an empty map gives a plate with every
                // key at rest.
                const auto found = states.find (key.id);
                keyCap (g, key, found != states.end() ? found->second : KeyState::rest);
            }

            // Six knobs per band, each moved into the band, for 24 in all.
            for (int b = 0; b < 4; ++b)
                for (auto cell : { L::r_knob0_pre, L::r_knob0_size, L::r_knob0_decay, L::r_knob0_damp, L::r_knob0_width, L::r_knob0_mix })
                    knob (g, inBand (cell, b));

            sliderTrack (g, L::r_slot_input);
            sliderTrack (g, L::r_slot_output);
            window (g, L::r_value_input.reduced (0.0f, 1.0f), 4.0f, 1.5f);
            window (g, L::r_value_output.reduced (0.0f, 1.0f), 4.0f, 1.5f);

            window (g, L::r_hint.reduced (2.0f), 6.0f, 2.0f);
            window (g, L::r_version.reduced (10.0f, 10.0f), 5.0f, 2.0f);
        }

        /** Renders a part of the canvas (in reference units) at two pixels per unit. */
        template <typename Draw>
        Image renderArea (Rect area, Image::PixelFormat format, Draw&& draw)
        {
            // A cleared image, so an ARGB layer stays transparent wherever nothing is drawn.
            Image image (format, juce::roundToInt (area.getWidth() * pixelsPerUnit), juce::roundToInt (area.getHeight() * pixelsPerUnit),
                         true);
            Graphics g (image);
            // Maps area's top-left corner to pixel (0, 0) and scales units to pixels.
            g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (pixelsPerUnit));
            draw (g);
            return image;
        }

        /** A key re-rendered in a state, cut at its placement. Outside the key and its shadow the
            pixels would equal the plate's, so they are faded out: an overlay never hides a
            neighbouring key in another state. */
        Image keyLayer (const juce::String& keyId, KeyState state, Rect placement)
        {
            // keyId must name one of allKeys' keys; in debug builds the assertion stops on any
            // other id.
            const auto key = std::find_if (keys.begin(), keys.end(), [&] (const Key& k) { return k.id == keyId; });
            jassert (key != keys.end());

            // Repaints the whole plate, clipped to placement, with only this key in the given
            // state and every other key at rest.
            auto image = renderArea (placement, Image::ARGB, [&] (Graphics& g) { drawPlate (g, { { keyId, state } }); });

            // Pixels within 5.5 units of the key's rectangle stay opaque. Beyond that, alpha falls
            // linearly to zero over 2.5 units: a pixel 1 unit past the solid zone keeps 0.6, and
            // one 2.5 units or more past keeps nothing.
            const auto solid = key->area.expanded (5.5f);
            const auto span = 2.5f;
            const Image::BitmapData data (image, Image::BitmapData::readWrite);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // The pixel's centre in canvas units.
                    const juce::Point<float> p (placement.getX() + ((float) x + 0.5f) / pixelsPerUnit,
                                                placement.getY() + ((float) y + 0.5f) / pixelsPerUnit);
                    // dx and dy are the distances outside the solid zone on each axis, both zero
                    // inside it.
                    const auto dx = juce::jmax (0.0f, solid.getX() - p.x, p.x - solid.getRight());
                    const auto dy = juce::jmax (0.0f, solid.getY() - p.y, p.y - solid.getBottom());
                    const auto d = std::sqrt (dx * dx + dy * dy);
                    const auto alpha = juce::jlimit (0.0f, 1.0f, 1.0f - d / span);
                    if (alpha < 1.0f)
                        data.setPixelColour (x, y, data.getPixelColour (x, y).withMultipliedAlpha (alpha));
                }
            return image;
        }

        Image pointer (int band, bool lit)
        {
            // The band-0 pointer placement moved by one band pitch per band.
            const auto placement = L::p_pointerB0On.translated (L::bandPitch * (float) band, 0.0f);
            return renderArea (placement, Image::ARGB,
                               [&] (Graphics& g)
                               {
                const auto c = placement.getCentre();
                Path bar;
                // The pointer is a bar from 19 to 8.5 units above the placement's centre, pointing
                // up. preview rotates it to a setting.
                bar.addRoundedRectangle (c.x - 1.6f, c.y - 19.0f, 3.2f, 10.5f, 1.6f);
                // Dull, yet still readable on the dark cap.
                const auto colour = lit ? L::bandLit[(size_t) band] : L::bandDim[(size_t) band].interpolatedWith (L::legendMain, 0.22f);

                dropShadow (g, bar, shadowDir * 0.7f, 0.8f, Colours::black.withAlpha (0.8f));
                if (lit)
                    dropShadow (g, bar, {}, 2.6f, colour.withAlpha (0.75f));
                g.setColour (colour);
                g.fillPath (bar);
                if (lit)
                {
                    g.setColour (lighter (colour, 0.55f));
                    // A narrow lighter core inside the lit bar.
                    g.fillRoundedRectangle (c.x - 0.6f, c.y - 18.2f, 1.2f, 8.8f, 0.6f);
                }
                else
                {
                    g.setColour (Colours::black.withAlpha (0.3f));
                    // An unlit bar gets a faint dark outline instead.
                    g.strokePath (bar, juce::PathStrokeType (0.5f));
                }
            });
        }

        Image ledGlow (int band)
        {
            // band must be 0 to 3 to index this array.
            const auto placement =
                (std::array<Rect, 4> { L::p_ledReverb0, L::p_ledReverb1, L::p_ledReverb2, L::p_ledReverb3 })[(size_t) band];
            const auto c = L::r_on0_led.translated (L::bandPitch * (float) band, 0.0f).getCentre();
            const auto colour = L::bandLit[(size_t) band];

            return renderArea (placement, Image::ARGB,
                               [&] (Graphics& g)
                               {
                // The halo must fade out before the nearest edge of the smallest cut (15 units).
                juce::ColourGradient halo (colour.withAlpha (0.55f), c.x, c.y, colour.withAlpha (0.0f), c.x + 14.5f, c.y, true);
                // The halo keeps 22 % alpha at 35 % of its radius and 5 % at 70 %, then reaches
                // zero at 14.5 units.
                halo.addColour (0.35, colour.withAlpha (0.22f));
                halo.addColour (0.7, colour.withAlpha (0.05f));
                g.setGradientFill (halo);
                g.fillEllipse (c.x - 14.5f, c.y - 14.5f, 29.0f, 29.0f);

                // The lens is a radial fill centred slightly up and left, going from near white to
                // the band colour at the rim.
                juce::ColourGradient lens (lighter (colour, 0.85f), c.x - 0.8f, c.y - 1.0f, colour, c.x + 4.8f, c.y, true);
                lens.addColour (0.45, lighter (colour, 0.35f));
                g.setGradientFill (lens);
                g.fillEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
                g.setColour (Colours::white.withAlpha (0.55f));
                g.fillEllipse (c.x - 2.8f, c.y - 3.4f, 2.2f, 1.6f);
            });
        }

        Image ledBar()
        {
            // The bar is drawn in the 75 % key's slot. preview moves the same image by 56 units to
            // light another size.
            const auto placement = L::p_ledSize;
            const auto slot = L::r_size75_led;
            const Colour colour (0xffbfe8ff);
            return renderArea (placement, Image::ARGB,
                               [&] (Graphics& g)
                               {
                const auto bar = roundRect (slot.reduced (0.4f), 1.4f);
                // A coloured blur around the bar makes it glow on the plate.
                dropShadow (g, bar, {}, 2.2f, colour.withAlpha (0.7f));
                juce::ColourGradient fill (Colours::white, slot.getX(), slot.getY(), colour, slot.getX(), slot.getBottom(), false);
                g.setGradientFill (fill);
                g.fillPath (bar);
            });
        }

        Image rider()
        {
            const auto placement = L::p_slotRider;
            const auto cap = L::r_rider_input;
            return renderArea (placement, Image::ARGB,
                               [&] (Graphics& g)
                               {
                const auto body = roundRect (cap, 3.5f);
                // A long soft shadow and a short tight one together give the rider its height.
                dropShadow (g, body, shadowDir * 4.0f, 5.0f, Colours::black.withAlpha (0.75f));
                dropShadow (g, body, shadowDir * 1.2f, 1.2f, Colours::black.withAlpha (0.6f));

                juce::ColourGradient fill (Colour (0xff3c454c), cap.getX(), cap.getY(), Colour (0xff171b1f), cap.getX(), cap.getBottom(),
                                           false);
                // The stops at 0.5 and 0.52 make a sharp step across the middle of the rider.
                fill.addColour (0.5, Colour (0xff262d32));
                fill.addColour (0.52, Colour (0xff1f252a));
                g.setGradientFill (fill);
                g.fillPath (body);

                // Grip ridges above and below the centre line.
                for (int i = 0; i < 4; ++i)
                    for (float side : { -1.0f, 1.0f })
                    {
                        // Ridges lie 6, 8.6, 11.2 and 13.8 units above and below the centre line,
                        // each a dark line with a faint light line just below.
                        const auto y = cap.getCentreY() + side * (6.0f + 2.6f * (float) i);
                        g.setColour (Colours::black.withAlpha (0.45f));
                        g.fillRect (cap.getX() + 3.0f, y, cap.getWidth() - 6.0f, 0.6f);
                        g.setColour (Colours::white.withAlpha (0.08f));
                        g.fillRect (cap.getX() + 3.0f, y + 0.6f, cap.getWidth() - 6.0f, 0.5f);
                    }

                // The raised rim is inset half a unit from the cap's edge.
                strokeLit (g, roundRect (cap.reduced (0.5f), 3.0f), cap, 0.9f, Colours::white.withAlpha (0.35f),
                           Colours::black.withAlpha (0.7f), true);

                // The light index line across the middle of the cap.
                const Rect index (cap.getCentreX() - 0.9f, cap.getY() + 5.0f, 1.8f, cap.getHeight() - 10.0f);
                g.setColour (L::legendMain.withAlpha (0.35f));
                g.fillRoundedRectangle (index.expanded (0.8f), 1.5f);
                g.setColour (L::legendMain);
                g.fillRoundedRectangle (index, 0.9f);
            });
        }

        Image menuPanel()
        {
            const auto placement = L::p_menuPanel;
            return renderArea (placement, Image::ARGB,
                               [&] (Graphics& g) { darkPanel (g, placement.reduced (0.5f), 9.0f, Colour (0xff0b1117)); });
        }

        /** A dark rounded panel with a thin light metallic border, lit from the top. */
        void darkPanel (Graphics& g, Rect r, float corner, Colour body)
        {
            const auto shape = roundRect (r, corner);
            // The fill goes from slightly lighter than body at the top to darker at the bottom.
            juce::ColourGradient fill (lighter (body, 0.035f), r.getX(), r.getY(), body.darker (0.25f), r.getX(), r.getBottom(), false);
            g.setGradientFill (fill);
            g.fillPath (shape);

            juce::ColourGradient border (Colour (0xffdce8ef).withAlpha (0.85f), r.getX(), r.getY(), Colour (0xff6d7b84).withAlpha (0.75f),
                                         r.getX(), r.getBottom(), false);
            border.addColour (0.5, Colour (0xff9aa8b1).withAlpha (0.7f));
            g.setGradientFill (border);
            // The light metallic border is stroked half a unit inside the edge.
            g.strokePath (roundRect (r.reduced (0.5f), corner - 0.5f), juce::PathStrokeType (1.0f));

            g.setColour (Colours::black.withAlpha (0.6f));
            // A dark line just inside the border separates it from the fill.
            g.strokePath (roundRect (r.reduced (1.5f), corner - 1.5f), juce::PathStrokeType (0.8f));
        }

        /** The overlay kit's images are drawn in their own pixels: nine-slicing halves them. */
        Image contextPanel()
        {
            // Sized in pixels and drawn without pixelsPerUnit scaling, unlike the skin's layers.
            Image image (Image::ARGB, 800, 640, true);
            Graphics g (image);
            darkPanel (g, { 0, 0, 800, 640 }, 16.0f, Colour (0xff080e17));
            return image;
        }

        Image contextButton (bool down)
        {
            Image image (Image::ARGB, 480, 112, true);
            Graphics g (image);
            // The shape is inset 2 pixels so the 2-pixel border fits inside the image.
            const Rect r (2, 2, 476, 108);
            const auto shape = roundRect (r, 20.0f);

            // Held, the face is darker at the top than at the bottom; up, it is lighter at the
            // top.
            juce::ColourGradient face (down ? Colour (0xff1a222b) : Colour (0xff36424e), 0, r.getY(),
                                       down ? Colour (0xff232d37) : Colour (0xff1e2731), 0, r.getBottom(), false);
            g.setGradientFill (face);
            g.fillPath (shape);

            if (down)
                innerShadow (g, shape, { 0.0f, 3.0f }, 3.0f, Colours::black.withAlpha (0.8f));
            else
            {
                juce::ColourGradient sheen (Colours::white.withAlpha (0.10f), 0, r.getY(), Colours::white.withAlpha (0.0f), 0,
                                            r.getCentreY(), false);
                g.setGradientFill (sheen);
                g.fillPath (shape);
            }

            // Only the border's top colour changes with down, dimming from 80 % to 45 % alpha.
            juce::ColourGradient border (Colour (0xffc9d6de).withAlpha (down ? 0.45f : 0.8f), 0, r.getY(),
                                         Colour (0xff59656e).withAlpha (0.8f), 0, r.getBottom(), false);
            g.setGradientFill (border);
            g.strokePath (roundRect (r.reduced (1.0f), 19.0f), juce::PathStrokeType (2.0f));
            return image;
        }
    };

    //==============================================================================================

    juce::Image appIcon (int size)
    {
        // Drawn on a 256-unit square and scaled, so every size is painted from the shapes, not resampled.
        Image image (Image::ARGB, size, size, true);
        Graphics g (image);
        // Scales the 256-unit square to size pixels; size 64 gives a factor of 0.25.
        g.addTransform (juce::AffineTransform::scale ((float) size / 256.0f));

        const Rect plate (8.0f, 8.0f, 240.0f, 240.0f);
        juce::ColourGradient plateFill (Colour (0xff3a4650), 0, plate.getY(), L::plate, 0, plate.getBottom(), false);
        g.setGradientFill (plateFill);
        // A rounded plate with an 8-unit margin and a 52-unit corner, then a thin lighter rim just
        // inside it.
        g.fillRoundedRectangle (plate, 52.0f);
        g.setColour (Colour (0xff8d979e).withAlpha (0.6f));
        g.drawRoundedRectangle (plate.reduced (2.0f), 50.0f, 4.0f);

        const Rect glass (34.0f, 44.0f, 188.0f, 168.0f);
        juce::ColourGradient glassFill (L::glass, 0, glass.getY(), Colour (0xff0a0e13), 0, glass.getBottom(), false);
        g.setGradientFill (glassFill);
        g.fillRoundedRectangle (glass, 22.0f);

        // Each band's tail: a sharp onset and an exponential fall, the lower bands ringing longer.
        g.saveState();
        // Clipped inside the glass, so the tails cannot spill over its edges.
        g.reduceClipRegion (glass.reduced (4.0f).toNearestInt());
        // The base line is 18 units above the glass's bottom, at 194.
        const auto floor = glass.getBottom() - 18.0f;

        for (int b = 0; b < 4; ++b)
        {
            // Band 0 starts at 50 with height 112 and length 150. Each later band starts 38 units
            // further right and is 12 lower and 28 shorter, so band 3 starts at 164 with height 76
            // and length 66.
            const auto start = glass.getX() + 16.0f + 38.0f * (float) b;
            const auto height = 112.0f - 12.0f * (float) b;
            const auto length = 150.0f - 28.0f * (float) b;

            Path curve;
            curve.startNewSubPath (start, floor);
            // The onset rises in 4 units.
            curve.lineTo (start + 4.0f, floor - height);
            for (int i = 1; i <= 32; ++i)
            {
                const auto t = (float) i / 32.0f;
                // 32 steps of exp(-4t): by t = 1 the tail has fallen to about 1.8 % of its height.
                curve.lineTo (start + 4.0f + length * t, floor - height * std::exp (-4.0f * t));
            }

            // The fill area copies the curve and closes it down to the base line, so the outline
            // stays an open stroke.
            auto area = curve;
            area.lineTo (start + 4.0f + length, floor);
            area.closeSubPath();

            const auto colour = L::bandLit[(size_t) b];
            juce::ColourGradient fill (colour.withAlpha (0.55f), 0, floor - height, colour.withAlpha (0.08f), 0, floor, false);
            g.setGradientFill (fill);
            g.fillPath (area);
            g.setColour (colour);
            g.strokePath (curve, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // Ends the saveState above.
        g.restoreState();
        return image;
    }

    //==============================================================================================
    // The preview: the skin's layers where the surface puts them, and sample lettering as it sets it.

    namespace
    {
        // Holds the target graphics, a copy of the skin's layers and a reference to the typefaces.
        // It places layers by name and sets sample text.
        class PreviewPainter
        {
        public:
            PreviewPainter (Graphics& graphics, std::vector<Layer> skinLayers, const Faces& typefaces) :
                g (graphics), layers (std::move (skinLayers)), faces (typefaces)
            {}

            /** Draws the layer called `name` stretched over `at`, turned by `angle` degrees about
                its centre. */
            void put (const juce::String& name, Rect at, float angle = 0.0f)
            {
                // A name with no layer finds an empty Image.
                const auto image = find (name);
                const auto c = at.getCentre();
                // The image is scaled to at's size, moved to at's corner, then turned about at's
                // centre.
                g.drawImageTransformed (image, juce::AffineTransform::scale (at.getWidth() / (float) image.getWidth(),
                                                                             at.getHeight() / (float) image.getHeight())
                                                   .translated (at.getX(), at.getY())
                                                   .rotated (juce::degreesToRadians (angle), c.x, c.y));
            }

            void text (const juce::String& s, Rect r, float height, float tracking, Colour colour,
                       juce::Justification j = juce::Justification::centred, bool regular = false)
            {
                g.setColour (colour);
                // The medium face is the default, and the regular face is used only when regular
                // is set.
                g.setFont (fontFromTypeface (regular ? faces.regular : faces.medium, height, tracking));
                g.drawText (s, r, j, false);
            }

            Graphics& g;

        private:
            Image find (const juce::String& name) const
            {
                // A linear search that returns the first layer with a matching name.
                for (auto& l : layers)
                    if (l.name == name)
                        return l.image;
                return Image();
            }

            std::vector<Layer> layers;
            const Faces& faces;
        };

        /** The keys latched and held, and their lettering. */
        void previewKeys (PreviewPainter& p)
        {
            // The sample state: size key 1 latched, LOAD held, reverb on in bands 0, 1 and 3, solo
            // on band 1, and band 2's next-type key held.
            p.put ("sizeLatched1", L::p_sizeLatched1);
            p.put ("load", L::p_load);
            for (int b : { 0, 1, 3 })
                p.put ("reverbLatched" + juce::String (b), (std::array<Rect, 4> { L::p_reverbLatched0, L::p_reverbLatched1,
                                                                                  L::p_reverbLatched2, L::p_reverbLatched3 })[(size_t) b]);
            p.put ("soloLatched1", L::p_soloLatched1);
            p.put ("typeNext2", L::p_typeNext2);

            p.text ("SAVE", L::r_save, 17.77f, 0.029f, L::legendMain);
            p.text ("LOAD", L::r_load, 17.77f, 0.029f, L::legendMain);
            p.text ("MENU", L::r_menu, 17.77f, 0.029f, L::legendMain);
            p.text ("Vocals / Lead - Clear Plate", L::r_preset_name, 20.51f, 0.01f, L::lcdMain);
            const char* sizes[] = { "75", "100", "125", "150" };
            // Only the latched size, 100 (k = 1), gets the full legend colour; the others are
            // drawn at alpha 0x73.
            for (int k = 0; k < 4; ++k)
                p.text (sizes[k], L::r_size75.translated (56.0f * (float) k, 0), 15.04f, 0.02f,
                        k == 1 ? L::legendMain : L::legendMain.withAlpha ((juce::uint8) 0x73));
        }

        /** A band's strip: its pointers turned to sample settings, its lettering lit when the band
            is heard (band 1, soloed) and its reverb switch lit unless it is off (band 2). */
        void previewBand (PreviewPainter& p, int b)
        {
            const char* bandNames[] = { "LOW", "LOW-MID", "HIGH-MID", "HIGH" };
            const char* types[] = { "HALL", "PLATE", "ROOM", "SHIMMER" };

            // Each control's knob, its label and readout windows, and the sample setting it shows.
            struct Control
            {
                Rect knob, label, value;
                const char* name;
                const char* reading;
                float turn;
            };
            // turn is the sample setting as a fraction of the knob's travel.
            const Control controls[] {
                { L::r_knob0_pre, L::r_label0_pre, L::r_value0_pre, "PRE-DELAY", "12 ms", 0.1f },
                { L::r_knob0_size, L::r_label0_size, L::r_value0_size, "SIZE", "0.60", 0.6f },
                { L::r_knob0_decay, L::r_label0_decay, L::r_value0_decay, "DECAY", "2.40 s", 0.45f },
                { L::r_knob0_damp, L::r_label0_damp, L::r_value0_damp, "DAMPING", "0.35", 0.35f },
                { L::r_knob0_width, L::r_label0_width, L::r_value0_width, "WIDTH", "0.80", 0.8f },
                { L::r_knob0_mix, L::r_label0_mix, L::r_value0_mix, "MIX", "24 %", 0.25f },
            };

            // The band's horizontal offset from band 0.
            const auto ox = L::bandPitch * (float) b;
            const auto audible = b == 1;
            const auto enabled = b != 2;
            // Only the soloed band's lettering uses the lit colour.
            const auto colour = audible ? L::bandLit[(size_t) b] : L::bandDim[(size_t) b];
            const auto pointerRect = L::p_pointerB0On.translated (ox, 0);

            for (const auto& control : controls)
            {
                // Each knob's pointer is the band's pointer cut, moved by that knob's offset from
                // the pre-delay knob.
                const auto offset = control.knob.getPosition() - L::r_knob0_pre.getPosition();
                // Maps turn to an angle in -135 to +135, adding 0.07 per band so bands differ.
                // SIZE on band 0 gives 0.6 x 270 - 135 = 27 degrees; on band 2, 0.74 x 270 - 135 =
                // 64.8.
                p.put ("pointerB" + juce::String (b) + (audible ? "On" : "Dim"), pointerRect + offset,
                       (control.turn + 0.07f * (float) b) * 270.0f - 135.0f);
                p.text (control.name, control.label.translated (ox, 0), 13.67f, 0.039f, colour);
                p.text (control.reading, control.value.translated (ox, 0), 15.04f, 0.02f, colour);
            }

            p.text (bandNames[b], L::r_bandname0.translated (ox, 0), 17.77f, 0.069f, colour);
            p.text (types[b], L::r_type0.translated (ox, 0), 17.77f, 0.029f, colour);
            const auto on = L::r_on0.translated (ox, 0);
            // The label is trimmed by 24 units to clear the LED. Band 2's reverb is off, so its
            // label stays dim.
            p.text ("REVERB", on.withTrimmedLeft (24.0f), 17.77f, 0.049f, enabled ? colour : L::bandDim[(size_t) b]);
            p.text ("SOLO", L::r_solo0.translated (ox, 0), 17.77f, 0.049f, b == 1 ? L::bandLit[(size_t) b] : L::bandDim[(size_t) b]);

            for (auto [r, dir] : { std::pair { L::r_type0_prev, 1.0f }, std::pair { L::r_type0_next, -1.0f } })
            {
                const auto c = r.translated (ox, 0).getCentre();
                Path arrow;
                // dir 1 puts the tip at c.x - 5, pointing left for the previous-type arrow; dir -1
                // points right for the next one.
                arrow.addTriangle (c.x + 5 * dir, c.y - 6.5f, c.x + 5 * dir, c.y + 6.5f, c.x - 5 * dir, c.y);
                p.g.setColour (colour);
                p.g.fillPath (arrow);
            }
        }

        /** The gain sliders' riders and readouts, the hint and the version. */
        void previewSliders (PreviewPainter& p)
        {
            // The one rider layer is placed twice: 60 units left of its cut for the input slider
            // and 616 units right for the output slider.
            p.put ("slotRider", L::p_slotRider.translated (-60.0f, 0));
            p.put ("slotRider", L::p_slotRider.translated (576.0f + 40.0f, 0));
            p.text ("INPUT", L::r_label_input, 15.04f, 0.059f, L::legendMain, juce::Justification::centredRight);
            p.text ("OUTPUT", L::r_label_output, 15.04f, 0.059f, L::legendMain, juce::Justification::centredRight);
            p.text ("-4.1 dB", L::r_value_input.withTrimmedLeft (6.0f), 16.41f, 0.02f, L::lcdMain, juce::Justification::centredLeft);
            p.text ("+2.3 dB", L::r_value_output.withTrimmedLeft (6.0f), 16.41f, 0.02f, L::lcdMain, juce::Justification::centredLeft);
            p.text ("VELMORA  -  four bands, four rooms", L::r_hint.reduced (16.0f, 0), 17.77f, 0.01f, L::lcdMain,
                    juce::Justification::centred, true);
            // The version macro is joined to the literal at compile time.
            p.text ("VER. " VELMORA_VERSION, L::r_version, 16.41f, 0.039f, L::legendMain);
        }

        /** The lit LEDs: the reverb switches that are on, and the size bar at 100 %. */
        void previewLeds (PreviewPainter& p)
        {
            // Lit LEDs for the bands whose reverb is on, matching the latched reverb keys in
            // previewKeys.
            for (int b : { 0, 1, 3 })
                p.put ("ledReverb" + juce::String (b),
                       (std::array<Rect, 4> { L::p_ledReverb0, L::p_ledReverb1, L::p_ledReverb2, L::p_ledReverb3 })[(size_t) b]);
            // Moved 56 units from the 75 % slot to the 100 % slot.
            p.put ("ledSize", L::p_ledSize.translated (56.0f, 0));
        }
    }

    //==============================================================================================

    Renderer::Renderer (Faces faces) : impl (std::make_unique<Impl> (std::move (faces))) {}
    // Defaulted here, where Impl is a complete type, as std::unique_ptr needs to destroy it.
    Renderer::~Renderer() = default;

    // Names and renders every skin layer: the full plate, two pointers per band, the menu panel,
    // key overlays, reverb LEDs, the size LED and the rider. Each call renders them all again.
    std::vector<Layer> Renderer::skinLayers()
    {
        auto& r = *impl;
        std::vector<Layer> layers;
        // Appends one named layer in call order, so the list keeps the order of the calls below.
        const auto add = [&] (juce::String name, Image image) { layers.push_back ({ std::move (name), std::move (image) }); };

        // The plate is drawn with an empty state map, so every key is at rest, and rendered RGB
        // without alpha.
        add ("plate", r.renderArea (L::p_plate, Image::RGB, [&] (Graphics& g) { r.drawPlate (g, {}); }));

        for (int b = 0; b < 4; ++b)
        {
            add ("pointerB" + juce::String (b) + "On", r.pointer (b, true));
            add ("pointerB" + juce::String (b) + "Dim", r.pointer (b, false));
        }

        add ("menuPanel", r.menuPanel());
        // The top and preset keys only get a held layer.
        add ("save", r.keyLayer ("save", KeyState::down, L::p_save));
        add ("load", r.keyLayer ("load", KeyState::down, L::p_load));
        add ("menu", r.keyLayer ("menu", KeyState::down, L::p_menu));
        add ("presetPrev", r.keyLayer ("presetPrev", KeyState::down, L::p_presetPrev));
        add ("presetNext", r.keyLayer ("presetNext", KeyState::down, L::p_presetNext));

        const std::array<Rect, 4> sizeLatched { L::p_sizeLatched0, L::p_sizeLatched1, L::p_sizeLatched2, L::p_sizeLatched3 };
        const std::array<Rect, 4> sizeDown { L::p_sizeDown0, L::p_sizeDown1, L::p_sizeDown2, L::p_sizeDown3 };
        // Each size key gets a latched and a held layer, each cut by its own placement.
        for (size_t k = 0; k < 4; ++k)
        {
            const auto id = "size" + juce::String ((int) k);
            add ("sizeLatched" + juce::String ((int) k), r.keyLayer (id, KeyState::latched, sizeLatched[k]));
            add ("sizeDown" + juce::String ((int) k), r.keyLayer (id, KeyState::down, sizeDown[k]));
        }

        struct BandCuts
        {
            Rect reverb, solo, prev, next;
        };
        const std::array<BandCuts, 4> cuts { {
            { L::p_reverbLatched0, L::p_soloLatched0, L::p_typePrev0, L::p_typeNext0 },
            { L::p_reverbLatched1, L::p_soloLatched1, L::p_typePrev1, L::p_typeNext1 },
            { L::p_reverbLatched2, L::p_soloLatched2, L::p_typePrev2, L::p_typeNext2 },
            { L::p_reverbLatched3, L::p_soloLatched3, L::p_typePrev3, L::p_typeNext3 },
        } };

        // A band's reverb and solo keys each get latched and held layers sharing one cut; the type
        // arrows get a held layer only.
        for (size_t b = 0; b < 4; ++b)
        {
            const juce::String n ((int) b);
            add ("reverbLatched" + n, r.keyLayer ("reverb" + n, KeyState::latched, cuts[b].reverb));
            add ("reverbDown" + n, r.keyLayer ("reverb" + n, KeyState::down, cuts[b].reverb));
            add ("soloLatched" + n, r.keyLayer ("solo" + n, KeyState::latched, cuts[b].solo));
            add ("soloDown" + n, r.keyLayer ("solo" + n, KeyState::down, cuts[b].solo));
            add ("typePrev" + n, r.keyLayer ("typePrev" + n, KeyState::down, cuts[b].prev));
            add ("typeNext" + n, r.keyLayer ("typeNext" + n, KeyState::down, cuts[b].next));
        }

        // One glowing LED per band's reverb switch.
        for (int b = 0; b < 4; ++b)
            add ("ledReverb" + juce::String (b), r.ledGlow (b));

        add ("ledSize", r.ledBar());
        add ("slotRider", r.rider());
        return layers;
    }

    std::vector<Layer> Renderer::contextLayers()
    {
        // Panel and button images in their own pixel sizes, rendered outside the canvas units.
        return { { "context", impl->contextPanel() },
                 { "context_button_up", impl->contextButton (false) },
                 { "context_button_down", impl->contextButton (true) } };
    }

    juce::Image Renderer::preview (juce::Rectangle<float> area, float scale)
    {
        // The output is sized to area x scale, rounded, and cleared.
        Image out (Image::RGB, juce::roundToInt (area.getWidth() * scale), juce::roundToInt (area.getHeight() * scale), true);
        Graphics g (out);
        // Maps area's top-left to pixel (0, 0) at scale pixels per unit.
        g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale));
        // Layers are drawn rescaled and rotated, so high-quality resampling keeps them smooth.
        g.setImageResamplingQuality (Graphics::highResamplingQuality);

        // Band 1 soloed, bands 0, 1 and 3 with their reverb on, 100 % window size, a key held.
        PreviewPainter painter (g, skinLayers(), impl->faces);
        // The plate goes first, so every overlay and piece of text lands on top of it.
        painter.put ("plate", L::p_plate);
        previewKeys (painter);

        for (int b = 0; b < 4; ++b)
            previewBand (painter, b);

        previewSliders (painter);
        previewLeds (painter);
        return out;
    }
}
