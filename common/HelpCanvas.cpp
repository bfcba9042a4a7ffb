#include "common/HelpCanvas.h"

#include "common/Pictures.h"

fw::Ref<fw::Canvas> AddHelpCanvas(fw::Window& window, const HelpCanvasPlacement& placement) {
  fw::Ref<fw::Canvas> c = fw::New<fw::Canvas>();
  window.AddControl(placement.name, c);
  c->Backdrop = button_fragezeichen();
  c->Left = placement.left;
  c->Top = placement.top;
  c->Width = 13;
  c->Height = 13;
  c->LockLeft = false;
  c->LockTop = false;
  c->LockRight = placement.lockRight;
  c->LockBottom = placement.lockBottom;
  c->TabPanelIndex = 0;
  c->Visible = true;
  c->Enabled = true;
  c->TabStop = true;
  c->TabIndex = placement.tabIndex;
  c->AcceptFocus = false;
  c->AcceptTabs = false;
  c->UseFocusRing = true;
  c->AutoDeactivate = true;
  c->DoubleBuffer = false;
  c->EraseBackground = true;
  c->HelpTag = "";
  c->InitialParent = placement.initialParent;
  return c;
}
