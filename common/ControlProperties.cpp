/*
 * Writes declared properties directly onto the control, canvas or window passed in. DeclarePlace
 * leaves visibility and tab stop alone, and DeclarePlainCanvas sets only focus and drawing fields,
 * so callers combine the helpers they need.
 */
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

void DeclareWindow(fw::Window& w, const WindowProperties& p) {
  w.Title = p.title;
  w.Width = p.width;
  w.Height = p.height;
  w.MinWidth = p.minWidth;
  w.MinHeight = p.minHeight;
  w.MaxWidth = p.maxWidth;
  w.MaxHeight = p.maxHeight;
  w.Frame = 0;
  w.Placement = 0;
  w.Composite = p.composite;
  w.HasBackColor = p.hasBackColor;
  // The back colour is written even when hasBackColor is false, so the default 0xFFFFFF is stored
  // either way.
  w.BackColor = fw::Color::FromHex(p.backColor);
  w.Visible = p.visible;
  w.FullScreen = false;
  w.MenuBarVisible = true;
  w.CloseButton = true;
  w.Resizeable = p.resizeable;
  w.LiveResize = p.liveResize;
  w.MaximizeButton = false;
  w.MinimizeButton = true;
  w.MacProcID = 0;
}
