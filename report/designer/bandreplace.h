#pragma once
// Changing a band's class (plain, loop or strings band) in the designer: a new band object takes
// the old one's place in the report, and the old one goes.

class TQRepDesigner;
class TQRCustomBand;

// Puts NewBand (made with Band's owner, not yet on a report) where Band is and frees Band; Band
// is NewBand afterwards. NewBand takes Band's parent, place among the report's bands and the
// owner's components, height, font, frame, restriction flags, the properties both classes have
// (colour, print condition, link band, page options, enabled, new page or column, at bottom,
// master and print-before between controller bands), its elements in their order and its name.
// Child bands, link bands and masters that named Band name NewBand; the selection holds NewBand
// where it held Band. The report is marked modified first, so the caller's command takes one undo
// step. Designer may be nil: then no flags, selection or undo.
void ReplaceBand(TQRepDesigner* Designer, TQRCustomBand*& Band, TQRCustomBand* NewBand);
