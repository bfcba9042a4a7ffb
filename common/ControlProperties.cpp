#include "common/ControlProperties.h"

void DeclarePlace(fw::Control& c, int left, int top, int width, int height, int tabIndex) {
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
  c.LockLeft = false;
  c.LockTop = false;
  c.LockRight = false;
  c.LockBottom = false;
  c.TabPanelIndex = 0;
  c.Enabled = true;
  c.HelpTag = "";
  c.InitialParent = "";
  c.TabIndex = tabIndex;
}

void DeclarePlainCanvas(fw::Canvas& c) {
  c.TabStop = true;
  c.AutoDeactivate = true;
  c.UseFocusRing = true;
  c.AcceptFocus = false;
  c.AcceptTabs = false;
  c.DoubleBuffer = false;
  c.EraseBackground = true;
}
