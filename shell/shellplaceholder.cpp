// The shell library; its forms arrive with the start-up and main-window work.
