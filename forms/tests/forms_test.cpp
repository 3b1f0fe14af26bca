// The form layer on its own: the one place that reports errors from handlers, the hook
// before dispatch, menus shown as written, the panel's bevel and the form's sizes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/form.h"
#include "forms/panel.h"
#include "forms/popup_menu.h"

namespace {

class Recorder : public forms::DialogSeam {
 public:
  std::vector<std::string> calls;
  void ShowMessage(const std::string& text) override { calls.push_back("message: " + text); }
  void ShowError(const std::string& text) override { calls.push_back("error: " + text); }
  int Box(HWND, const std::string& text, const std::string& caption, UINT) override {
    calls.push_back("box: " + caption + " | " + text);
    return IDOK;
  }
  void ShellRequest(HWND, const std::string&, const std::string& file, const std::string&, const std::string&,
                    int) override {
    calls.push_back("shell: " + file);
  }
  void AboutBox(HWND, const std::string& app, const std::string&, HICON) override { calls.push_back("about: " + app); }
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::SetDialogs(&boxes_);
    forms::App().SetTitle("Form test");
  }
  void TearDown() override { forms::SetDialogs(nullptr); }
  Recorder boxes_;
};

TEST(MenuText, CaptionsAreShownExactlyAsWritten) {
  struct Case {
    const char* caption;
    const wchar_t* text;
  } cases[] = {
      {"Zoom In", L"Zoom In"}, {"R&D", L"R&&D"}, {"&&", L"&&&&"}, {"100%", L"100%"}, {"退出程序", L"退出程序"}};
  for (const Case& c : cases) EXPECT_EQ(forms::MenuText(c.caption), c.text) << c.caption;
}

TEST_F(FormsTest, AnErrorInCreationIsReportedAndTheFormStillOpens) {
  forms::Form form;
  bool ranAfter = false;
  form.onCreate = [&] {
    throw std::runtime_error("The movie is broken.");
    ranAfter = true;
  };
  form.Create({"f", forms::BorderStyle::None, 100, 50});
  EXPECT_EQ(boxes_.calls, std::vector<std::string>{"error: The movie is broken."});
  EXPECT_FALSE(ranAfter);
  ASSERT_NE(form.hwnd, nullptr);
  form.Show();
  EXPECT_TRUE(IsWindowVisible(form.hwnd));
}

TEST_F(FormsTest, AnErrorInAMenuCommandIsReportedOnceAndTheProgramGoesOn) {
  forms::PopupMenu menu;
  int runs = 0;
  forms::MenuItem& item = menu.Add("Fails", [&] {
    ++runs;
    throw std::runtime_error("The movie control could not zoom.");
  });
  item.Click();
  item.Click();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(boxes_.calls, (std::vector<std::string>{"error: The movie control could not zoom.",
                                                    "error: The movie control could not zoom."}));
}

class CountingForm : public forms::Form {
 public:
  int received = 0;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_APP) ++received;
    return Form::OnMessage(msg, wp, lp, result);
  }
};

TEST_F(FormsTest, TheHookSeesEachMessageFirstAndCanStopItsDispatch) {
  CountingForm form;
  form.Create({"f", forms::BorderStyle::None, 100, 50});
  std::vector<WPARAM> seen;
  forms::App().SetOnMessage([&](MSG& msg, bool& handled) {
    if (msg.message != WM_APP) return;
    seen.push_back(msg.wParam);
    handled = msg.wParam == 1;
  });
  PostMessageW(form.hwnd, WM_APP, 1, 0);
  PostMessageW(form.hwnd, WM_APP, 2, 0);
  while (forms::App().ProcessMessage()) {
  }
  forms::App().SetOnMessage(nullptr);
  EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
  EXPECT_EQ(form.received, 1);
}

TEST_F(FormsTest, DialogAndBorderlessFormsHaveTheirClientSize) {
  for (auto border : {forms::BorderStyle::None, forms::BorderStyle::Dialog}) {
    forms::Form form;
    form.Create({"f", border, 257, 129, forms::Position::Designed, 354, 270});
    EXPECT_EQ(form.ClientWidth(), 257);
    EXPECT_EQ(form.ClientHeight(), 129);
    bool caption = GetWindowLongPtrW(form.hwnd, GWL_STYLE) & WS_CAPTION;
    EXPECT_EQ(caption, border == forms::BorderStyle::Dialog);
    EXPECT_FALSE(GetWindowLongPtrW(form.hwnd, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    form.Show();
    RECT r;
    GetWindowRect(form.hwnd, &r);
    EXPECT_EQ(r.left, 354);
    EXPECT_EQ(r.top, 270);
  }
}

// Light on the top and left edges, shadow on the bottom and right, one pixel wide; an
// aligned child fills what is inside.
TEST_F(FormsTest, ThePanelHasARaisedBevelOfOnePixel) {
  forms::Form form;
  forms::Panel panel;
  form.Create({"f", forms::BorderStyle::None, 40, 30}, [&] {
    panel.Create({&form, {0, 0, 40, 30}, forms::Align::Client, ""});
  });
  RECT inside = panel.AlignArea();
  EXPECT_EQ(inside.left, 1);
  EXPECT_EQ(inside.top, 1);
  EXPECT_EQ(inside.right, 39);
  EXPECT_EQ(inside.bottom, 29);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(panel.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 39, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 39, 29), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 0, 29), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// The main form is created first, so the second one is an ordinary form that hides.
TEST_F(FormsTest, OnCloseChoosesWhatClosingDoes) {
  forms::Form main;
  main.Create({"main", forms::BorderStyle::None, 50, 50});
  ASSERT_EQ(forms::App().MainForm(), &main);
  forms::Form other;
  other.Create({"other", forms::BorderStyle::Dialog, 50, 50});
  struct Case {
    forms::CloseAction action;
    bool visible;
    forms::WindowState state;
  } cases[] = {{forms::CloseAction::None, true, forms::WindowState::Normal},
               {forms::CloseAction::Minimize, true, forms::WindowState::Minimized},
               {forms::CloseAction::Hide, false, forms::WindowState::Normal}};
  for (const Case& c : cases) {
    other.Show();
    other.SetState(forms::WindowState::Normal);
    forms::CloseAction offered = forms::CloseAction::None;
    other.onClose = [&](forms::CloseAction& action) {
      offered = action;
      action = c.action;
    };
    SendMessageW(other.hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(offered, forms::CloseAction::Hide);
    EXPECT_EQ(bool(IsWindowVisible(other.hwnd)), c.visible);
    if (c.visible) {
      EXPECT_EQ(other.State(), c.state);
    }
  }
  EXPECT_FALSE(forms::App().Terminated()) << "only closing the main form ends the program";
}

TEST_F(FormsTest, InformationAndPromptBoxes) {
  forms::InformationBox("Saved.");
  forms::PromptBox("Choose a movie.");
  EXPECT_EQ(boxes_.calls, (std::vector<std::string>{"box: information | Saved.", "box: prompt | Choose a movie."}));
}

}  // namespace
