// The front-desk library; its forms arrive with the front-desk work.
