// The cards library; its forms arrive with the card work.
