# status: 1
# stderr: :4: expected the application window's title "Untitled — Vantor", found "Untitled* — Vantor"
key up
expect application title "Untitled — Vantor"
