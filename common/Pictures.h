// The program's pictures. Each accessor loads its PNG from the bundle's Resources folder on
// first use and keeps it for the rest of the run; every later call answers the same picture.
// While a file cannot be read the accessor answers nil, and the next call tries again.
//
// Five pictures are cut to shape by a mask drawn once, right after loading, from a companion
// picture whose name ends in "_alpha" (black opaque, white transparent).
//
// The green bar's name is written with a decomposed umlaut (u followed by U+0308), in the accessor
// as in its file name "Anzeigebalken_grün.png"; keep it so.
#pragma once

#include "framework/Object.h"
#include "framework/Picture.h"

fw::Ref<fw::Picture> Anzeigebalken_grün();
fw::Ref<fw::Picture> Anzeigebalken_gelb();
fw::Ref<fw::Picture> Anzeigebalken_rot();
fw::Ref<fw::Picture> Anzeigebalken_alpha();
fw::Ref<fw::Picture> Grauer_Balken();
fw::Ref<fw::Picture> Grauer_Balken_alpha();
fw::Ref<fw::Picture> Banner_Logo();
fw::Ref<fw::Picture> button_fragezeichen();
fw::Ref<fw::Picture> button_fragezeichen_alpha();
fw::Ref<fw::Picture> SchriftZRV();

// For tests only: forgets every held picture, so that the next call of each accessor loads
// afresh. The program never calls it.
void ResetPictureHolders();
