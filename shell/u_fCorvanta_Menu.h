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

    TPanel* PanelLogin;
    TButton* ButtonLogin;
    TLabel* Label1;  // version
    TPanel* PanelMenu;
    TLabel* LabelNumeFirma;
    TLabel* Label2;  // version
    TButton* ButtonPreluareDoc;
    TButton* ButtonVizualizareDoc;
    TButton* ButtonRestDeIncasat;

    void FormCreate();
    void ButtonLoginClick();
    void ButtonPreluareDocClick();
    void ButtonVizualizareDocClick();
    void ButtonRestDeIncasatClick();
};

extern TfCorvanta_Menu* fCorvanta_Menu;
