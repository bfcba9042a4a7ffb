#include "info/AboutWindow.h"

#include "common/ControlProperties.h"
#include "info/Impressum.h"

void AboutWindow::Layout() {
  DeclareWindow(*this, {.title = "Über Wendrik",
                        .width = 500,
                        .height = 470,
                        .minWidth = 500,
                        .minHeight = 400,
                        .maxWidth = 500,
                        .maxHeight = 600,
                        .hasBackColor = true,
                        .liveResize = false});
}

void AboutWindow::CreateControls() { CreateControls0(); }

void AboutWindow::CreateControls0() {
  fw::Ref<fw::TextArea> c = fw::New<fw::TextArea>();
  AddControl("TextArea1", c);
  c->TextUnit = 0;
  c->Left = 20;
  c->Top = 14;
  c->Width = 460;
  c->Height = 436;
  c->LockLeft = true;
  c->LockTop = true;
  c->LockRight = true;
  c->LockBottom = true;
  c->Styled = true;
  c->ReadOnly = true;
  c->Border = false;
  c->ScrollbarHorizontal = false;
  c->ScrollbarVertical = false;
  c->UseFocusRing = false;
  c->HideSelection = true;
  c->AutoDeactivate = false;
  c->TextColor = fw::Color::FromHex(0x000000);
  c->BackColor = fw::Color::FromHex(0xFFFFFF);
  c->TextFont = "System";
  c->Bold = false;
  c->Italic = false;
  c->Underline = false;
  c->Alignment = 0;
  c->Text = "";
  c->AcceptTabs = false;
  c->Visible = true;
  c->Enabled = true;
  c->TabIndex = 0;
  c->TabStop = true;
  c->Open.Bind(this, &AboutWindow::TextArea1_Open);
}

fw::Ref<fw::TextArea> AboutWindow::TextArea1() const { return ControlAs<fw::TextArea>("TextArea1"); }

void AboutWindow::TextArea1_Open(fw::TextArea& sender) { sender.StyledText()->RTFData = Impressum(); }
