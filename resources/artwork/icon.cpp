// The application icon of korvessa-live: the pedal seen from above, a blue knob on the green
// housing and the black name plate, in a 64 x 64 square.
#include "artwork.h"
#include "paint.h"

namespace korvessa {
namespace artwork {

void drawAppIcon (cairo_t* cr, const CFrame& frame)
{
	// The housing, lit from above, with a dark rim.
	roundedRect (cr, 8.0, 2.5, 48.0, 59.0, 7.0);
	cairo_pattern_t* pBody = cairo_pattern_create_linear (0.0, 2.5, 0.0, 61.5);
	addStop (pBody, 0.0, rgb (0xcde24a));
	addStop (pBody, 1.0, rgb (0x8ea21a));
	cairo_set_source (cr, pBody);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (pBody);
	setColour (cr, rgb (0x4d5a08));
	cairo_set_line_width (cr, 1.5);
	cairo_stroke (cr);

	// The knob (the editor's own drawing, a little smaller), turned up most of the way.
	cairo_save (cr);
	cairo_translate (cr, 32.0 - 21.0 * 0.85, 4.0);
	cairo_scale (cr, 0.85, 0.85);
	drawSslBlueKnob (cr, CFrame{60, 80, frame.dScale * 0.85});
	cairo_restore (cr);

	// The name plate with the initial.
	roundedRect (cr, 14.0, 40.0, 36.0, 16.0, 2.5);
	setColour (cr, rgb (0x15160f));
	cairo_fill_preserve (cr);
	setColour (cr, rgb (0xb8b8a8));
	cairo_set_line_width (cr, 0.8);
	cairo_stroke (cr);
	setColour (cr, rgb (0xd2b84a));
	drawCentredText (cr, "K", CTextStyle{"DejaVu Serif", true, 13.0, 0.0, 1.0}, 32.0, 48.2);
}

} // namespace artwork
} // namespace korvessa
