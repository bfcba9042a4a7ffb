/*
 * Builds a help icon from its placement: the canvas is added to the window first, then given
 * button_fragezeichen as its backdrop, a fixed 13 × 13 size, its locks and its parent.
 */
#include "common/HelpCanvas.h"

#include "common/ControlProperties.h"
#include "common/Pictures.h"

fw::Ref<fw::Canvas> AddHelpCanvas(fw::Window& window, const HelpCanvasPlacement& placement) {
  fw::Ref<fw::Canvas> c = fw::New<fw::Canvas>();
  window.AddControl(placement.name, c);
  c->Backdrop = button_fragezeichen();
  DeclarePlace(*c, placement.left, placement.top, 13, 13, placement.tabIndex);
  c->LockRight = placement.lockRight;
  c->LockBottom = placement.lockBottom;
  c->InitialParent = placement.initialParent;
  c->Visible = true;
  DeclarePlainCanvas(*c);
  return c;
}
