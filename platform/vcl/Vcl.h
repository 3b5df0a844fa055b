#pragma once
// Everything a form needs, in one include. A form declares its components as pointer members,
// creates them in its constructor (client size first, then the controls from the outside in) and
// binds its handlers there:
//
//   class TfExample : public TForm {
//   public:
//       TfExample() {
//           SetCaption("fExample");
//           SetClientWidth(380);
//           SetClientHeight(347);
//           PanelTop = new TPanel(this);
//           PanelTop->SetAlign(alTop);
//           PanelTop->SetHeight(45);
//           Button1 = new TButton(PanelTop);
//           Button1->SetBounds(8, 10, 75, 25);
//           Button1->SetCaption("Login");
//           Button1->OnClick = [this] { Button1Click(); };
//           OnCreate = [this] { FormCreate(); };  // run by Application->CreateForm
//           OnShow = [this] { FormShow(); };      // each time the form becomes visible
//       }
//       TPanel* PanelTop;
//       TButton* Button1;
//       void FormCreate();
//       void FormShow();
//       void Button1Click();
//   };
//   extern TfExample* fExample;  // set by Application->CreateForm(fExample)
#include "platform/vcl/Builders.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/RunMain.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TDataModule.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TLinkControlToField.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSaveDialog.h"
#include "platform/vcl/TSplitter.h"
#include "platform/vcl/UiHooks.h"
