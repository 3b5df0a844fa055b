#pragma once
// The main window: a login panel until a login succeeds, then a menu with the company's name
// and the buttons that open the three work windows. There is no way back to the login panel.
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

class TfCorvanta_Menu : public TForm {
public:
    TfCorvanta_Menu();

    TPanel* PanelLogin = nullptr;
    TButton* ButtonLogin = nullptr;
    TLabel* Label1 = nullptr;  // version
    TPanel* PanelMenu = nullptr;
    TLabel* LabelNumeFirma = nullptr;
    TLabel* Label2 = nullptr;  // version
    TButton* ButtonPreluareDoc = nullptr;
    TButton* ButtonVizualizareDoc = nullptr;
    TButton* ButtonRestDeIncasat = nullptr;

    void FormCreate();
    void ButtonLoginClick();
    void ButtonPreluareDocClick();
    void ButtonVizualizareDocClick();
    void ButtonRestDeIncasatClick();
};

extern TfCorvanta_Menu* fCorvanta_Menu;
